#!/usr/bin/env bash
# The installer's turn on the machine. Only the installer that runs owns it: one that defers to
# another lets go of it before it shows anything, so a box left open blocks nobody; one that was
# killed leaves it free. While a setup started by an
# earlier installer still runs, no installer starts setups: silent ones end with 1618, one with
# a window says why; once that setup has ended, installing works again, also when it left a
# program of its own running.
source "$(dirname "$0")/lib.sh"
own_display
fresh_prefix turns
first=$(copy_kit "First")
add_slow_package "$first" Slow "BRUX Tidepoint Slow" gate
second=$(copy_kit "Second")
third=$(copy_kit "Third")
add_package "$third" Extra "BRUX Tidepoint Extra" 1.0
main_title="Install Tidepoint Software"
installed() { reg_exists "HKLM\\SOFTWARE\\BRUX\\$1" 32 && echo yes || echo no; }

# A runs silently; B, with a window, defers to it and keeps its box open; A ends; C, silent,
# runs while B's box is still open.
start_installer "$first" "$WINEPREFIX/a.txt" -s
a_run=$INSTALLER
check_true "A: its setup runs" wait_file "$first/Slow/started.txt" 60
start_installer "$second" "$WINEPREFIX/b.txt"
b_run=$INSTALLER
check_true "B: shows its box" wait_window TidepointSetup 60
check "B: the box says another installation runs" "$(box_says 'Another installation is in progress.')" 1
touch "$first/Slow/go.txt"
check_ends A "$a_run" 60 "$WINEPREFIX/a.txt" 0 "ends once its setup has"
check "C, silent while B's box is open: exit code" \
    "$(run_code "$third" TidepointSetup.exe -s -log 'C:\c.log')" 0
check "C: its package is installed" "$(installed 'Tidepoint Extra\1.0')" yes
check_true "B: still open" kill -0 "$b_run"
poke close TidepointSetup >/dev/null
check_ends B "$b_run" 20 "$WINEPREFIX/b.txt" 0 "ends with its box"

# A run killed while its setup runs: the setup goes on; nobody starts setups beside it.
rm -f "$first/Slow/started.txt" "$first/Slow/go.txt" "$first/Slow/ended.txt"
start_installer "$first" "$WINEPREFIX/a.txt" -s
a_run=$INSTALLER
check_true "killed run: its setup runs" wait_file "$first/Slow/started.txt" 60
poke kill "$main_title" >/dev/null
check_true "killed run: ended" wait_gone "$a_run" 30
wait "$a_run" 2>/dev/null
rm -f "$first/Slow/started.txt"
check "after the kill, silent: exit code" \
    "$(run_code "$first" TidepointSetup.exe -s -log 'C:\d.log')" 1618
check "after the kill, silent: it says why in its log" \
    "$(log_of d | grep -c 'a setup started by an earlier installer is still running')" 1
check_true "after the kill, silent: no second copy of the setup" test ! -f "$first/Slow/started.txt"
start_installer "$first" "$WINEPREFIX/e.txt"
e_run=$INSTALLER
check_true "after the kill, with a window: shows a box" wait_window TidepointSetup 60
check "after the kill, with a window: the box says why" \
    "$(box_says 'A setup started by an earlier installation is still running. Try again once it has ended.')" 1
check_true "after the kill, with a window: no window of its own" test -z "$(poke text "$main_title")"
poke close TidepointSetup >/dev/null
check_ends "after the kill, with a window" "$e_run" 20 "$WINEPREFIX/e.txt" 0
check_true "after the kill, with a window: no second copy of the setup" test ! -f "$first/Slow/started.txt"

# The left setup ends: the next installer installs.
touch "$first/Slow/go.txt"
check_true "the left setup ends" wait_file "$first/Slow/ended.txt" 60
check_true "the left setup's process is gone" wait_no_setups 30
code=$(run_code "$third" TidepointSetup.exe -s -log 'C:\f.log')
check "once the left setup has ended, silent: exit code" "$code" 0

# A setup that ends leaving a program it started running, with the setup's handles: the setup
# is over, so the next installer installs beside that program. (No pipe to the installers: the
# program would hold it open.)
fourth=$(copy_kit "Fourth")
add_slow_package "$fourth" Leaves "BRUX Tidepoint Leaves" leaves
start_installer "$fourth" "$WINEPREFIX/g.txt" -s
check_ends "a setup that leaves a program running" "$INSTALLER" 60 "$WINEPREFIX/g.txt" 0
check_true "the program the setup left runs" prefix_runs slow_setup.exe
wine reg delete 'HKLM\SOFTWARE\BRUX\Tidepoint Extra' /f /reg:32 </dev/null >/dev/null 2>&1
start_installer "$third" "$WINEPREFIX/h.txt" -s
check_ends "beside the program a setup left" "$INSTALLER" 60 "$WINEPREFIX/h.txt" 0
check "beside the program a setup left: its package is installed" "$(installed 'Tidepoint Extra\1.0')" yes
finish
