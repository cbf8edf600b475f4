#!/usr/bin/env bash
# Every way of closing the main window during a run takes the Close button's path: the run is
# asked to stop, the program ends at once (a running setup is not waited for), and the end of the
# run never comes: no installer key, no shortcut, no restart prompt. Closed during start-up, while
# a package's probe is still answering, the program ends once start-up is over, having installed
# nothing: the silent course with 1602.
source "$(dirname "$0")/lib.sh"
own_display
fresh_prefix closing
kit=$(copy_kit "Kit")
add_slow_package "$kit" Slow "BRUX Tidepoint Slow" 10
size_of() { identify -format '%w %h\n' "$1"; }
read -r bw bh < <(size_of "$kit/Resource/Button/button_n.png")
lnk="$(drive_c)/users/Public/Desktop/TidepointLauncher.lnk"
main_title="Install Tidepoint Software"

while read -r how; do
    # The setup the last case left running ends first: no installer starts setups beside it.
    check_true "$how: no setup left running" wait_no_setups 30
    rm -f "$kit/Slow/started.txt"
    start_installer "$kit" "$WINEPREFIX/code.txt"
    runner=$INSTALLER
    if ! wait_window "$main_title" 60; then
        check "$how: main window shown" no yes
        kill "$runner" 2>/dev/null; wait "$runner" 2>/dev/null; continue
    fi
    main=$(xdotool search --onlyvisible --name "^$main_title\$" | head -n1)
    sleep 0.5
    xdotool mousemove --window "$main" $((462 + bw / 2)) $((334 + bh / 2)) sleep 0.3 click 1
    check_true "$how: the slow setup runs" wait_file "$kit/Slow/started.txt" 30
    case $how in
    alt+F4) xdotool key alt+F4 ;;
    WM_CLOSE) poke close "$main_title" >/dev/null ;;
    SC_CLOSE) poke sysclose "$main_title" >/dev/null ;;
    esac
    check_true "$how: the program ends" wait_gone "$runner" 60
    check_true "$how: without waiting for the setup, which still runs" prefix_runs slow_setup.exe
    wait_gone "$runner" 60 || kill "$runner" 2>/dev/null
    wait "$runner" 2>/dev/null
    check "$how: exit code" "$(code_in "$WINEPREFIX/code.txt")" 0
    check_true "$how: no restart prompt" test -z "$(xdotool search --onlyvisible --name '^Warning$' 2>/dev/null)"
done <<'CASES'
alt+F4
WM_CLOSE
SC_CLOSE
CASES

# The abandoned setups end by themselves; nothing of the end of the run appears afterwards.
check_true "the abandoned setups end by themselves" wait_none_runs slow_setup.exe 60
check_true "no installer key" test -z "$(reg_exists 'HKLM\SOFTWARE\BRUX\Tidepoint Installer' 32 && echo there)"
check_true "no shortcut" test ! -e "$lnk"
check_true "no restart prompt later either" test -z "$(xdotool search --name '^Warning$' 2>/dev/null)"

# WM_CLOSE (taskkill without /F) while the catalogue waits for a probe: the window takes it in
# that wait, and the start-up still ends whole.
gated="$(drive_c)/Gated"
rm -rf "$gated"
cp -r "$kit" "$gated"
rm -rf "$gated/Slow"
add_package "$gated" Gate "BRUX Tidepoint Gate" 1.0
cp "$TP_BUILD_DIR/tests/setup/fixtures/tp_probe_gate.dll" "$gated/Gate/IsSupported.dll"
while read -r course want; do
    args=(); [ "$course" = silent ] && args=(-s)
    rm -f "$gated/Gate/asked.txt" "$gated/Gate/go.txt" "$(drive_c)/startup.log"
    start_installer "$gated" "$WINEPREFIX/code.txt" "${args[@]}" -log 'C:\startup.log'
    runner=$INSTALLER
    for _ in $(seq 300); do [ -f "$gated/Gate/asked.txt" ] && break; sleep 0.1; done
    check_true "closed during start-up ($course): the probe is asked" test -f "$gated/Gate/asked.txt"
    for _ in $(seq 300); do poke close "$main_title" >/dev/null && break; sleep 0.1; done
    touch "$gated/Gate/go.txt"
    check_true "closed during start-up ($course): the program ends" wait_gone "$runner" 60
    wait_gone "$runner" 1 || kill "$runner" 2>/dev/null
    wait "$runner" 2>/dev/null
    check "closed during start-up ($course): exit code" "$(code_in "$WINEPREFIX/code.txt")" "$want"
    log=$(tr -d '\r' <"$(drive_c)/startup.log")
    check "closed during start-up ($course): no crash" "$(grep -c '\] crash:' <<<"$log")" 0
    check "closed during start-up ($course): no setup was started" "$(grep -c 'started process' <<<"$log")" 0
done <<'CASES'
silent 1602
window 0
CASES
finish
