#!/usr/bin/env bash
# The launcher's deployment is whole or undone: when the uninstaller cannot be put in place, the
# launcher's product key does not stay (the next run deploys again), no Uninstall entry is left,
# and the install folder keeps its copy of the uninstaller; when its files cannot be copied (the
# install folder cannot be created), nothing says it is installed.
source "$(dirname "$0")/lib.sh"
fresh_prefix deployment
kit=$(copy_kit "Kit")
for p in "$kit"/*/; do [ "$(basename "$p")" = Launcher ] || rm -rf "$p"; done
code=$(grep -o 'LauncherProductCode = L"[^"]*"' "$TP_SOURCE_DIR"/setup/*.cpp | head -n1 | sed 's/.*L"\(.*\)"/\1/')
pf=$(pf32); inst="$pf/BRUX/Tidepoint"
uninstaller_folder="$pf/InstallShield Installation Information/$code"
product='HKLM\SOFTWARE\BRUX\BRUX Tidepoint Launcher'
ukey="HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code"
absent_key() { test -z "$(reg_exists "$1" 32 && echo there)"; }
shortcut="$(drive_c)/users/Public/Desktop/TidepointLauncher.lnk"

# A file where the uninstaller's folder belongs.
mkdir -p "$(dirname "$uninstaller_folder")"
echo blocking >"$uninstaller_folder"
check "blocked uninstaller folder: exit code" "$(run_code "$kit" TidepointSetup.exe -s)" 1603
check_true "blocked uninstaller folder: launcher files copied" test -f "$inst/TidepointLauncher.exe"
check_true "blocked uninstaller folder: the install folder keeps the uninstaller" test -f "$inst/UninstallLauncher.exe"
check_true "blocked uninstaller folder: no product key" absent_key "$product"
check_true "blocked uninstaller folder: no Uninstall entry" absent_key "$ukey"
rm -f "$uninstaller_folder"

# The launcher folder without its uninstaller, twice: each run deploys again and fails.
mv "$kit/Launcher/UninstallLauncher.exe" "$(drive_c)/UninstallLauncher.exe"
rm -f "$inst/UninstallLauncher.exe"
for run in first second; do
    check "no uninstaller, $run run: exit code" "$(run_code "$kit" TidepointSetup.exe /S)" 1603
    check_true "no uninstaller, $run run: no product key" absent_key "$product"
    check_true "no uninstaller, $run run: no Uninstall entry" absent_key "$ukey"
    check_true "no uninstaller, $run run: no uninstaller anywhere" test ! -e "$uninstaller_folder/UninstallLauncher.exe"
done

# With the uninstaller back, the next run deploys whole.
mv "$(drive_c)/UninstallLauncher.exe" "$kit/Launcher/UninstallLauncher.exe"
check "uninstaller back: exit code" "$(run_code "$kit" TidepointSetup.exe -S)" 0
check_true "uninstaller back: product key" reg_exists "$product\\1.0" 32
check "uninstaller back: Uninstall entry" "$(reg_value "$ukey" DisplayName 32)" "BRUX Tidepoint Launcher"
check_true "uninstaller back: uninstaller in its folder" test -f "$uninstaller_folder/UninstallLauncher.exe"
check_true "uninstaller back: none left in the install folder" test ! -e "$inst/UninstallLauncher.exe"
check_true "uninstaller back: shortcut" test -f "$shortcut"

# A file where a folder above the install folder belongs: nothing can be copied. The deployment
# fails and is undone; the next run, with the way clear, deploys whole.
win reg delete "$product" /f /reg:32 >/dev/null
win reg delete "$ukey" /f /reg:32 >/dev/null
rm -rf "$pf/BRUX"
echo blocking >"$pf/BRUX"
check "install folder impossible: exit code" "$(run_code "$kit" TidepointSetup.exe -s)" 1603
check_true "install folder impossible: no product key" absent_key "$product"
check_true "install folder impossible: no Uninstall entry" absent_key "$ukey"
check "install folder impossible, second try: exit code" "$(run_code "$kit" TidepointSetup.exe -s)" 1603
check_true "install folder impossible, second try: still no product key" absent_key "$product"
rm -f "$pf/BRUX"
check "install folder free again: exit code" "$(run_code "$kit" TidepointSetup.exe -s)" 0
check_true "install folder free again: product key" reg_exists "$product\\1.0" 32
check "install folder free again: Uninstall entry" "$(reg_value "$ukey" DisplayName 32)" "BRUX Tidepoint Launcher"
check_true "install folder free again: the launcher program is there" test -f "$inst/TidepointLauncher.exe"
finish
