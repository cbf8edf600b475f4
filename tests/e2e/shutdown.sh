#!/usr/bin/env bash
# Windows ending the session during a run. The question is answered "no" with a reason and the
# run goes on (the user or another program may still cancel the end); a cancelled end changes
# nothing; when the session really ends, the run is stopped and the program answers only once
# the step in hand has ended, so the system's kill that follows finds a whole deployment.
# Outside a run, and once the run's work is over (its restart prompt open), the question is
# answered "yes": the restart the prompt starts is not held up by the installer itself. (Wine
# delivers no real end of session: the messages are sent to the window as Windows sends them,
# the kill done as Windows does it.)
source "$(dirname "$0")/lib.sh"
interactive_prefix shutdown Kit
add_slow_package "$kit" Slow "BRUX Tidepoint Slow" gate
main_title="Install Tidepoint Software"
code=$(grep -o 'LauncherProductCode = L"[^"]*"' "$TP_SOURCE_DIR"/setup/*.cpp | head -n1 | sed 's/.*L"\(.*\)"/\1/')
ukey="HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code"
product='HKLM\SOFTWARE\BRUX\BRUX Tidepoint Launcher'
inst="$(pf32)/BRUX/Tidepoint"
present() { reg_exists "$1" 32 && echo yes || echo no; }
wait_log() { for _ in $(seq 300); do log_of "$1" | grep -q -F "$2" && return 0; sleep 0.1; done; return 1; }

# Asked during a setup, then cancelled: the run goes on to its end.
start_installer "$kit" "$WINEPREFIX/a.txt" -s -log 'C:\a.log'
run=$INSTALLER
check_true "during a setup: it runs" wait_file "$kit/Slow/started.txt" 60
check "during a setup: the session may not end" "$(poke query "$main_title" | head -n1)" "query 0"
check "during a setup: the reason is logged" \
    "$(log_of a | grep -c 'Windows asks to end the session during the run: refused, the run goes on')" 1
check "cancelled end of the session: answered" "$(poke ended "$main_title" 0)" replied
check_true "cancelled end of the session: the run goes on" kill -0 "$run"
touch "$kit/Slow/go.txt"
check_ends "the run" "$run" 120 "$WINEPREFIX/a.txt" 0 "ends once its setup has"
check "the run: its end came (installer key)" "$(present 'HKLM\SOFTWARE\BRUX\Tidepoint Installer')" yes
check "the run: no stop was requested" "$(log_of a | grep -c 'stop requested')" 0

# Outside a run (a window waiting for Install) the session may end.
start_installer "$kit" "$WINEPREFIX/b.txt"
run=$INSTALLER
check_true "outside a run: the window opens" wait_window "$main_title" 60
check "outside a run: the session may end" "$(poke query "$main_title")" "query 1"
poke ended "$main_title" 0 >/dev/null
poke close "$main_title" >/dev/null
wait_gone "$run" 30
wait "$run" 2>/dev/null

# The session really ends during the launcher deployment (a launcher of many files, so the
# deployment takes its time): the answer comes once the deployment is whole. Windows here waits
# a minute for a program (its setting read by the installer), so a loaded machine's slow copy
# still ends within it.
wine reg add 'HKCU\Control Panel\Desktop' /v WaitToKillAppTimeout /t REG_SZ /d 60000 /f </dev/null >/dev/null 2>&1
wine reg delete "$product" /f /reg:32 </dev/null >/dev/null 2>&1
wine reg delete "$ukey" /f /reg:32 </dev/null >/dev/null 2>&1
rm -rf "$inst"
python3 - "$kit/Launcher/Bulk" <<'PY'
import os, sys
os.makedirs(sys.argv[1], exist_ok=True)
for i in range(400):
    open(os.path.join(sys.argv[1], "part%04d.dat" % i), "wb").write(os.urandom(2048))
PY
start_installer "$kit" "$WINEPREFIX/c.txt" -s -log 'C:\c.log'
run=$INSTALLER
check_true "end of session: the deployment begins" wait_log c "launcher deployment from"
check "end of session: asked first" "$(poke shutdown "$main_title")" "query 0
ended"
wait_gone "$run" 30
wait "$run" 2>/dev/null
check "end of session: the run was stopped, waiting as long as Windows waits" \
    "$(log_of c | grep -c 'the session ends during the run: stopping it, waiting up to 59500 ms')" 1
check "end of session: its step ended before the answer" \
    "$(log_of c | grep -c 'the run stopped after its step in hand')" 1
check "end of session: the launcher's files are all there" "$(ls "$inst/Bulk" 2>/dev/null | wc -l)" 400
check "end of session: the product key" "$(present "$product")" yes
check "end of session: the Uninstall entry" "$(present "$ukey")" yes

# The run over, its restart prompt open: the session may end, and a real end answers at once,
# closing the prompt without a restart.
wine reg delete 'HKCU\Control Panel\Desktop' /v WaitToKillAppTimeout /f </dev/null >/dev/null 2>&1
read -r bw bh < <(identify -format '%w %h\n' "$kit/Resource/Button/button_n.png")
start_installer "$kit" "$WINEPREFIX/d.txt" -log 'C:\d.log'
run=$INSTALLER
check_true "restart prompt: the window opens" wait_window "$main_title" 60
main=$(xdotool search --onlyvisible --name "^$main_title\$" | head -n1)
sleep 0.5
xdotool mousemove --window "$main" $((462 + bw / 2)) $((334 + bh / 2)) sleep 0.3 click 1
check_true "restart prompt: shown at the run's end" wait_window Warning 120
check "restart prompt: the session may end" "$(poke query "$main_title")" "query 1"
poke ended "$main_title" 0 >/dev/null
check "restart prompt: the session really ends" "$(poke shutdown "$main_title")" "query 1
ended"
wait_gone "$run" 30
wait "$run" 2>/dev/null
check "restart prompt: the answer did not wait for the run" \
    "$(log_of d | grep -c -e 'did not end within' -e 'the session ends during the run')" 0
check_true "restart prompt: no restart was started" test ! -e "$restart_record"
finish
