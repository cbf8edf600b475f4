#!/usr/bin/env bash
# The command line as deployment agents send it: a wrong switch ends with 1639 and maps no
# window, the help goes to the console (or a message box without one) and ends with 0, the
# silent spellings anywhere install, -log in either form, -check on another folder or a missing
# one. Every window mapped on the test's own display is recorded while each start runs.
source "$(dirname "$0")/lib.sh"
own_display
fresh_prefix commandline
kit=$(copy_kit "Command Kit")
logs="$(drive_c)/logs"
mkdir -p "$logs"
events=$WINEPREFIX/events.txt

# watch: records from now on every top-level window mapped on the display; mapped: how many.
watch() {
    : >"$events"
    xev -root -event substructure >"$events" 2>/dev/null &
    WATCHER=$!
    sleep 0.5
}
mapped() {
    sleep 0.5
    kill "$WATCHER" 2>/dev/null
    wait "$WATCHER" 2>/dev/null
    grep -c 'MapNotify' "$events"
}
has_line() { grep -a -q -F -- "$2" "$1"; }
last_line() { tail -n1 <<<"$1"; }

# A wrong switch: 1639, its reason and the usage on the console and in the log, no window,
# nothing done.
watch
out=$(run_code "$kit" TidepointSetup.exe /qn /bogus '/log=C:\logs\bogus.log')
check "/bogus: exit code" "$(last_line "$out")" 1639
check "/bogus: no window mapped" "$(mapped)" 0
check "/bogus: the reason first on the console" "$(head -n1 <<<"$out")" "Unknown switch: /bogus"
check_true "/bogus: the usage on the console" grep -q -x 'Usage: TidepointSetup.exe \[switch ...\]' <<<"$out"
check_true "/bogus: the log says why" has_line "$logs/bogus.log" '[ui] command line refused: Unknown switch: /bogus'
check_true "/bogus: the log holds the usage" has_line "$logs/bogus.log" '[ui] usage:     1639  The command line is not valid.'
check_true "/bogus: the log ends with the exit code" has_line "$logs/bogus.log" '[ui] exit code 1639'
check_true "/bogus: nothing installed" test ! -e "$(pf32)/BRUX"
check_true "/bogus: no catalogue made" test -z "$(grep -a 'catalogue:' "$logs/bogus.log")"

watch
out=$(run_code "$kit" TidepointSetup.exe -S -log)
check "-log without its file: exit code" "$(last_line "$out")" 1639
check "-log without its file: no window mapped" "$(mapped)" 0
check "-log without its file: the reason" "$(head -n1 <<<"$out")" "This switch needs a value: -log"

# The help from a command prompt: on its console (a real one, through a terminal), exit code 0.
default_logs() { find "$(drive_c)/users" -name 'Tidepoint Setup *.log' | wc -l; }
logs_before=$(default_logs)
watch
term=$(cd "$kit" && timeout 60 script -qec "wine cmd /c TidepointSetup.exe /?" /dev/null </dev/null 2>/dev/null; echo "rc=$?")
term=$(tr -d '\r' <<<"$term")
check "/? from cmd /c: exit code" "$(grep -o 'rc=[0-9]*' <<<"$term")" rc=0
check "/? from cmd /c: no window mapped" "$(mapped)" 0
check_true "/? from cmd /c: the usage on the console" grep -q 'Usage: TidepointSetup.exe \[switch ...\]' <<<"$term"
check_true "/? from cmd /c: every exit code listed" grep -q '^    1639  The command line is not valid.' <<<"$term"
out=$(run_code "$kit" cmd.exe /c TidepointSetup.exe --HELP)
check "--HELP through cmd, output kept: exit code" "$(last_line "$out")" 0
check_true "--HELP through cmd, output kept: the usage" grep -q -x -- '-s  -quiet  -qn  -silent  -verysilent' <<<"$out"
check "the help wrote no log" "$(default_logs)" "$logs_before"

# Without any console or output the help is a message box.
watch
(cd "$kit" && exec wine TidepointSetup.exe -h </dev/null >&- 2>&-) &
helper=$!
if wait_window TidepointSetup 30; then
    check_true "-h without a console: a message box with the usage" grep -q -x 'Usage: TidepointSetup.exe \[switch ...\]' <<<"$(poke text TidepointSetup)"
    poke close TidepointSetup >/dev/null
else
    check "-h without a console: a message box is shown" no yes
fi
check_true "-h without a console: it ends" wait_gone "$helper" 20
wait "$helper"
check "-h without a console: exit code" "$?" 0
check_true "the watch sees a window that is mapped" test "$(mapped)" -ge 1

# /quiet as the second argument installs without a window.
watch
check "kit /quiet: exit code" "$(last_line "$(run_code "$kit" TidepointSetup.exe kit /quiet)")" 0
check "kit /quiet: no window mapped" "$(mapped)" 0
check_true "kit /quiet: the launcher is installed" test -f "$(pf32)/BRUX/Tidepoint/TidepointLauncher.exe"
check_true "kit /quiet: the Viewer is installed" reg_exists 'HKLM\SOFTWARE\BRUX\Tidepoint Viewer\1.0' 32

# /qn /log=x.log: the log is x.log in the current folder.
rm -f "$kit/x.log"
check "/qn /log=x.log: exit code" "$(last_line "$(run_code "$kit" TidepointSetup.exe /qn /log=x.log)")" 0
check_true "/qn /log=x.log: x.log written in the current folder" has_line "$kit/x.log" '[ui] silent course ended: result 0, exit code 0'
check_true "/qn /log=x.log: the command line in it" has_line "$kit/x.log" 'command line: "TidepointSetup.exe" /qn /log=x.log'

# -check on another folder, relative to the current one, and on one that does not exist (run_code
# passes its arguments on as they are, so a name with a space is quoted here).
other=$(copy_kit "Other Kit")
rm -f "$other/Viewer/IsSupported.dll" "$other/Resource/Button/hide_o.png"
out=$(run_code "$kit" TidepointSetup.exe -check '"..\Other Kit"' '-log=C:\logs\other.log')
check "-check ..\\Other Kit: exit code" "$(last_line "$out")" 1
check_true "-check ..\\Other Kit: that folder checked" has_line "$logs/other.log" '[ui] check: distribution folder C:\Other Kit\'
check_true "-check ..\\Other Kit: its fault found" has_line "$logs/other.log" 'check: problem probe-missing Viewer'
check_true "-check ..\\Other Kit: its own skins checked" has_line "$logs/other.log" 'check: problem skin-missing Resource\Button\hide_o.png'
out=$(run_code "$other" TidepointSetup.exe /CHECK '"C:\Command Kit"' /log 'C:\logs\own.log')
check "/CHECK C:\\Command Kit from the other: exit code" "$(last_line "$out")" 0
check_true "/CHECK C:\\Command Kit: that folder checked" has_line "$logs/own.log" '[ui] check: distribution folder C:\Command Kit\'
out=$(run_code "$other" TidepointSetup.exe -check)
check "-check alone: its own folder, exit code" "$(last_line "$out")" 1
out=$(run_code "$kit" TidepointSetup.exe -check 'C:\nope' -log 'C:\logs\nope.log')
check "-check C:\\nope: exit code" "$(last_line "$out")" 1
check "-check C:\\nope: said on the console" "$(head -n1 <<<"$out")" 'The folder does not exist: C:\nope\'
check_true "-check C:\\nope: said in the log" has_line "$logs/nope.log" '[ui] check: the folder C:\nope\ does not exist: error 2'
check_true "-check C:\\nope: nothing checked" test -z "$(grep -a 'check: distribution folder' "$logs/nope.log")"
finish
