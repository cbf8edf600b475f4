#!/usr/bin/env bash
# The launcher's deployment ended or stopped anywhere. The process ended after each line the run
# logs from the deployment's start (a kill, a power loss): the launcher counts as installed only
# when it is whole, so the next run deploys it again and ends whole. A silent run stopped
# (WM_CLOSE, as taskkill without /F sends) during the launcher's deployment as its last package,
# during that package's bookkeeping or during the end of the run ends with 1602, never 0; a stop
# once the run has finished changes nothing. The installer's own support library is a stand-in
# that acts at the chosen line (tests/e2e/fixtures/StepHook.cpp).
source "$(dirname "$0")/lib.sh"
fresh_prefix interrupted
kit=$(copy_kit "Kit")
for p in "$kit"/*/; do [ "$(basename "$p")" = Launcher ] || rm -rf "$p"; done
cp "$TP_BUILD_DIR/tests/e2e/fixtures/step_hook.dll" "$kit/IsSupported.dll"
code=$(grep -o 'LauncherProductCode = L"[^"]*"' "$TP_SOURCE_DIR"/setup/*.cpp | head -n1 | sed 's/.*L"\(.*\)"/\1/')
pf=$(pf32); inst="$pf/BRUX/Tidepoint"; info="$inst/TidepointLauncherSetupInfo.ini"
uninstaller_folder="$pf/InstallShield Installation Information/$code"
product='HKLM\SOFTWARE\BRUX\BRUX Tidepoint Launcher'
ukey="HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code"
installer_key='HKLM\SOFTWARE\BRUX\Tidepoint Installer'
acted="$kit/hook-acted.txt"
shortcut="$(drive_c)/users/Public/Desktop/TidepointLauncher.lnk"

installed() { reg_exists "$product\\1.0" 32; }
# The deployment whole: all seven Uninstall values, the launcher program, the uninstaller.
whole() {
    [ "$(win reg query "$ukey" /reg:32 | grep -c REG_SZ)" = 7 ] &&
        test -f "$inst/TidepointLauncher.exe" && test -f "$uninstaller_folder/UninstallLauncher.exe"
}
installed_only_when_whole() { ! installed || whole; }
forget() {
    win reg delete "$product" /f /reg:32 >/dev/null
    win reg delete "$ukey" /f /reg:32 >/dev/null
    win reg delete "$installer_key" /f /reg:32 >/dev/null
    rm -rf "$inst" "$uninstaller_folder" "$shortcut" "$acted"
}
hook() { echo "$1" >"$kit/hook.txt"; }
what_acted() { tr -d '\r' <"$acted" | sed 's/^[a-z]* after: [0-9 :.-]*//'; }

# Ended after the deployment's first line, after the next, ... until the run writes no more.
n=0
while [ $n -le 60 ]; do
    forget
    hook "kill $n launcher deployment from"
    got=$(run_code "$kit" TidepointSetup.exe -s)
    [ -f "$acted" ] || break
    step=$(what_acted)
    check "ended after [$step]: the process was ended" "$got" 99
    check_true "ended after [$step]: installed only when whole" installed_only_when_whole
    was_installed=no; installed && was_installed=yes
    rm -f "$kit/hook.txt"
    check "ended after [$step], next run: exit code" "$(run_code "$kit" TidepointSetup.exe -s)" 0
    check_true "ended after [$step], next run: installed and whole" eval 'installed && whole'
    if [ $was_installed = no ]; then
        check "ended after [$step], next run: records in their order" \
            "$(for k in 1 2 3; do ini_value "$info" RegKey $k; done | tr '\n' '|')" \
            "SOFTWARE\\BRUX\\BRUX Tidepoint Launcher\\1.0|SOFTWARE\\BRUX\\BRUX Tidepoint Launcher|${ukey#HKLM\\}|"
    fi
    n=$((n + 1))
done
check_true "the process was ended at every line of the deployment ($n)" test $n -ge 8

# Stopped at a chosen point: the line after which WM_CLOSE comes, the exit code, and whether the
# end of the run (installer key, shortcut) came.
while IFS='|' read -r line want end; do
    forget
    hook "close $line"
    got=$(run_code "$kit" TidepointSetup.exe -s)
    check_true "stopped after [$line]: the stop came" test -f "$acted"
    check "stopped after [$line]: exit code" "$got" "$want"
    check_true "stopped after [$line]: the launcher deployed whole" eval 'installed && whole'
    if [ "$end" = end ]; then
        check_true "stopped after [$line]: shortcut" test -f "$shortcut"
    else
        check_true "stopped after [$line]: no shortcut" test ! -e "$shortcut"
    fi
done <<'CASES'
launcher files copied|1602|none
Uninstall entry HKLM|1602|none
] end of run|1602|end
run finished|0|end
CASES
rm -f "$kit/hook.txt"
finish
