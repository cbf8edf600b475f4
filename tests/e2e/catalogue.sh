#!/usr/bin/env bash
# A distribution with more suitable packages than the catalogue holds (11, then 30): the
# catalogue keeps ten, the launcher among them even when its folder comes after the tenth, and
# the silent course ends with 1603, since the distribution was not installed whole.
source "$(dirname "$0")/lib.sh"
fresh_prefix catalogue
kit=$(copy_kit "Kit")
code=$(grep -o 'LauncherProductCode = L"[^"]*"' "$TP_SOURCE_DIR"/setup/*.cpp | head -n1 | sed 's/.*L"\(.*\)"/\1/')
inst="$(pf32)/BRUX/Tidepoint"
ini="$inst/TidepointLauncher.ini"
ukey="HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code"
# The suitable package folders in the order the installer enumerates them (Mobile is refused).
suitable() {
    (cd "$kit" && wine cmd /c dir /b /ad </dev/null 2>/dev/null | tr -d '\r') | while read -r d; do
        [ -f "$kit/$d/BruxSetup.ini" ] && [ "$d" != Mobile ] && echo "$d"
    done
}
# Renames the launcher's folder until it comes after the tenth suitable one.
launcher=Launcher
place_launcher_late() {
    local i n name
    for i in $(seq 40); do
        n=$(suitable | grep -n -x -F "$launcher" | cut -d: -f1)
        [ "${n:-0}" -gt 10 ] && return 0
        # Late in alphabetical order first, then other names for a system that hashes them.
        if [ "$i" = 1 ]; then name="zz Launcher"; else name="L$i"; fi
        mv "$kit/$launcher" "$kit/$name" && launcher=$name
    done
    return 1
}
key_of() { echo "HKLM\\SOFTWARE\\BRUX\\Tidepoint $1\\1.0"; }

for total in 11 30; do
    have=$(suitable | wc -l)
    for i in $(seq $((have + 1)) "$total"); do add_package "$kit" "Extra$i" "BRUX Tidepoint Extra$i" 1.0; done
    check "$total suitable packages" "$(suitable | wc -l)" "$total"
    check_true "$total: the launcher's folder comes after the tenth" place_launcher_late
    kept=$(suitable | grep -v -x -F "$launcher" | head -n 9 | while read -r d; do ini_value "$kit/$d/BruxSetup.ini" Software name; done | sort | tr '\n' '|')
    check "$total: exit code (not installed whole)" "$(run_code "$kit" TidepointSetup.exe -s)" 1603
    check_true "$total: the launcher was deployed" test -f "$inst/TidepointLauncher.exe"
    check "$total: its Uninstall entry" "$(reg_value "$ukey" DisplayName 32)" "BRUX Tidepoint Launcher"
    check_true "$total: its shortcut" test -f "$(drive_c)/users/Public/Desktop/TidepointLauncher.lnk"
    check "$total: nine launcher entries (ten records, the launcher among them)" "$(ini_value "$ini" TidepointLauncher Count)" 9
    entries=$(for n in $(seq 9); do ini_value "$ini" $n Name; done | sort | tr '\n' '|')
    check "$total: the entries are the first nine packages; the tenth made room" "$entries" "$kept"
    rm -f "$(drive_c)/users/Public/Desktop/TidepointLauncher.lnk"
done
finish
