#!/usr/bin/env bash
# One installer at a time: while one runs (silent or with its window), a second start changes
# nothing. Silent it ends with 1618; with a window it brings the running installer's window to
# the front, or says that another installation is in progress when that one shows none. A run
# whose setup never ends still ends at once when its window is closed from another program.
source "$(dirname "$0")/lib.sh"
own_display
fresh_prefix onlyone
first=$(copy_kit "First")
add_slow_package "$first" Slow "BRUX Tidepoint Slow" gate
second=$(copy_kit "Second")
add_package "$second" Extra "BRUX Tidepoint Extra" 1.0
inst="$(pf32)/BRUX/Tidepoint"
snapshot() { (cd "$inst" 2>/dev/null && find . -type f -exec md5sum {} + | sort); }
main_title="Install Tidepoint Software"
size_of() { identify -format '%w %h\n' "$1"; }
read -r bw bh < <(size_of "$first/Resource/Button/button_n.png")

# A silent run that does not end (its setup waits until it is let go).
start_installer "$first" "$WINEPREFIX/first.txt" -s
silent_run=$INSTALLER
check_true "silent run: its setup runs" wait_file "$first/Slow/started.txt" 30
before=$(snapshot)

check "second silent start: exit code" "$(run_code "$second" TidepointSetup.exe -s)" 1618
check_true "second silent start ends while the first still runs" kill -0 "$silent_run"
check "second silent start: the records are untouched" "$(snapshot)" "$before"
check_true "second silent start: its package was not installed" test -z "$(reg_exists 'HKLM\SOFTWARE\BRUX\Tidepoint Extra\1.0' 32 && echo there)"

start_installer "$second" "$WINEPREFIX/second.txt"
second_run=$INSTALLER
if wait_window TidepointSetup 60; then
    check "second start with a window: it says why" "$(box_says 'Another installation is in progress.')" 1
    check_true "second start with a window: no window of its own" test -z "$(poke text "$main_title")"
    poke close TidepointSetup >/dev/null
else
    check "second start with a window: a message is shown" no yes
fi
check_ends "second start with a window" "$second_run" 20 "$WINEPREFIX/second.txt" 0
check "second start with a window: the records are untouched" "$(snapshot)" "$before"
check_true "the silent run goes on" kill -0 "$silent_run"

# Its hidden window closed from another program: the run stops, cancelled (1602).
poke close "$main_title" >/dev/null
check_ends "silent run closed from outside" "$silent_run" 10 "$WINEPREFIX/first.txt" 1602 \
    "it ends though its setup never does"
check_true "silent run closed from outside: no installer key" test -z "$(reg_exists 'HKLM\SOFTWARE\BRUX\Tidepoint Installer' 32 && echo there)"

# The setup it left ends: a new installer may start setups again.
touch "$first/Slow/go.txt"
check_true "the setup left by the closed run ends" wait_no_setups 60
rm -f "$first/Slow/go.txt" "$first/Slow/ended.txt"

# A run with its window, minimised: a second start brings it back to the front.
rm -f "$first/Slow/started.txt"
start_installer "$first" "$WINEPREFIX/first.txt"
window_run=$INSTALLER
wait_window "$main_title" 60
main=$(xdotool search --onlyvisible --name "^$main_title\$" | head -n1)
sleep 0.5
xdotool mousemove --window "$main" $((462 + bw / 2)) $((334 + bh / 2)) sleep 0.3 click 1
check_true "window run: its setup runs" wait_file "$first/Slow/started.txt" 30
poke minimize "$main_title" >/dev/null
sleep 0.5
check "window run: minimised" "$(poke state "$main_title" | cut -d' ' -f1-4)" "visible 1 iconic 1"
before=$(snapshot)
check "second start: exit code" "$(run_code "$second" TidepointSetup.exe)" 0
check "second start: the running window is restored and in front" "$(poke state "$main_title")" "visible 1 iconic 0 foreground 1"
check "second start: the records are untouched" "$(snapshot)" "$before"

# Closed from another program while its setup never ends: the program ends at once.
poke close "$main_title" >/dev/null
check_ends "window run closed from outside" "$window_run" 10 "$WINEPREFIX/first.txt" 0 \
    "it ends though its setup never does"
check_true "no shortcut" test ! -e "$(drive_c)/users/Public/Desktop/TidepointLauncher.lnk"
check_true "no restart prompt" test -z "$(xdotool search --name '^Warning$' 2>/dev/null)"
finish
