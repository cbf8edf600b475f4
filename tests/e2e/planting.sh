#!/usr/bin/env bash
# No DLL is taken from the installer's folder: copies planted there under system DLL names never
# load into the installer, while a program without the restriction does pick them up.
source "$(dirname "$0")/lib.sh"
EXTRA_OVERRIDES="version,uxtheme,msimg32,dwmapi,winmm,windowscodecs,comctl32=n,b"
fresh_prefix planting
kit=$(copy_kit "Planted kit")
fixtures=$TP_BUILD_DIR/tests/e2e/fixtures
for name in version uxtheme msimg32 dwmapi winmm windowscodecs comctl32; do
    cp "$fixtures/planted.dll" "$kit/$name.dll"
done
marker="$(drive_c)/tidepoint-planted.txt"

cp "$fixtures/load_by_name.exe" "$kit/"
(cd "$kit" && wine ./load_by_name.exe </dev/null >/dev/null 2>&1)
check_true "control case: a program loading by bare name takes the planted copy" test -s "$marker"
rm -f "$marker"
# Wine's own user32 imports version.dll statically (Windows' does not), so the loader resolves
# it beside any program before the program's first instruction. The installer is checked with
# the names that it and the system DLLs it imports load at run time (the DLLs it imports
# statically are Windows' known DLLs, always taken from the system folder).
rm -f "$kit/version.dll"

rc=$( (cd "$kit" && wine ./TidepointSetup.exe -s </dev/null >/dev/null 2>&1); echo $?)
check "the installer ran its silent course" "$rc" 0
check_true "the installer catalogued and installed (its own DLLs loaded)" \
    test -f "$(pf32)/BRUX/Tidepoint/TidepointLauncher.ini"
loaded=""
[ -f "$marker" ] && loaded=$(iconv -f UTF-16LE -t UTF-8 "$marker" | tr '\n' ' ')
check "no planted DLL loaded into the installer" "$loaded" ""
finish
