#!/usr/bin/env bash
# Keys held down, repeated by the X server as a keyboard repeats them (the first repeat after
# 250 ms, then 30 a second): Enter or space held from Install on, through the run and on until the
# restart prompt has been open for a while, presses nothing there, nor does its release; pressed
# again, it presses OK. A space held on "Restart later." ticks it once, whatever its repeats. The
# system's shutdown program is a stand-in that records a call.
source "$(dirname "$0")/lib.sh"
AUTO_REPEAT="250 30"
HOLD=2 # seconds of a key held with the prompt open: eight times the delay, some 50 repeats
interactive_prefix heldkeys "Kit held keys"
shots="$TP_BUILD_DIR/tests/e2e/heldkeys-$KIND"
mkdir -p "$shots"
visible() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }
# wait_until SECONDS COMMAND...: true once the command is.
wait_until() {
    local n=$1 i
    shift
    for i in $(seq $((n * 5))); do "$@" && return 0; sleep 0.2; done
    return 1
}
no_prompt() { [ "$(visible Warning)" = 0 ]; }
restart_asked() { [ -e "$restart_record" ]; }

# The repeats reach a Wine window as further key-downs (and characters) flagged as repeats.
cp "$TP_BUILD_DIR/tests/e2e/fixtures/titled_window.exe" "$(drive_c)/"
probe_log="$WINEPREFIX/keys.txt"
(cd "$(drive_c)" && exec wine 'C:\titled_window.exe' "Key Probe" keys </dev/null >"$probe_log" 2>/dev/null) &
probe=$!
if w=$(find_window "Key Probe" 60); then
    wait_focus "$w"
    xdotool keydown Return sleep 1 keyup Return
    wait_until 30 grep -q '^up 13' "$probe_log"
    check "a held Enter goes down first as a fresh press" "$(head -n1 "$probe_log" | tr -d '\r')" "down 13 repeat 0"
    check_true "its repeats come as key-downs flagged as repeats ($(grep -c '^down 13 repeat 1' "$probe_log"))" \
        test "$(grep -c '^down 13 repeat 1' "$probe_log")" -ge 10
    check "no key-down without the flag among them" "$(grep -c '^down 13 repeat 0' "$probe_log")" 1
    poke close "Key Probe" >/dev/null
else
    check "the key probe's window" missing shown
fi
wait_gone "$probe" 30

# end_installer: ends a course that went wrong, by ending the installer's process.
end_installer() {
    poke kill "Install Tidepoint Software" >/dev/null
    wait_gone "$INSTALLER" 60
}
prompt_or_restart() { [ "$(visible Warning)" = 1 ] || restart_asked; }
focus_on() { [ "$(poke focus Warning)" = "focus $1" ]; }
install_focused() { [ "$(poke focus "Install Tidepoint Software")" = "focus Install" ]; }

# held_course KEY: a run started by KEY on Install, KEY held until the prompt has been open HOLD s.
held_course() {
    local key=$1 main prompt
    start_installer "$kit" "$WINEPREFIX/code.txt"
    main=$(find_window "Install Tidepoint Software" 60) || { check "[$key] main window" missing shown; end_installer; return; }
    wait_focus "$main"
    check_true "[$key] Install has the focus" wait_until 60 install_focused
    xdotool keydown "$key"
    # The prompt, or a restart already asked by it (its OK pressed at once).
    wait_until 120 prompt_or_restart
    if prompt=$(find_window Warning 1); then
        wait_focus "$prompt"
        sleep "$HOLD"
        import -window root "$shots/$key-held.png"
    fi
    check "[$key] held: the prompt stays open" "$(visible Warning)" 1
    check_true "[$key] held: no restart asked" test ! -e "$restart_record"
    xdotool keyup "$key"
    if [ "$(visible Warning)" != 1 ] || restart_asked; then
        end_installer
        rm -f "$restart_record"
        return
    fi
    # Tab and Shift+Tab come after the release and every repeat: once the focus is back on OK,
    # the prompt has taken them all.
    keys "$prompt" Tab
    check_true "[$key] released, then Tab: the focus on the box" wait_until 30 focus_on "Restart later."
    keys "$prompt" shift+Tab
    check_true "[$key] then Shift+Tab: the focus on OK" wait_until 30 focus_on OK
    check "[$key] released: the prompt stays open" "$(visible Warning)" 1
    check_true "[$key] released: no restart asked" test ! -e "$restart_record"
    keys "$prompt" "$key"
    check_true "[$key] pressed again: the prompt closes" wait_until 30 no_prompt
    check_true "[$key] pressed again: the restart is asked" wait_until 30 restart_asked
    rm -f "$restart_record"
    keys "$main" Tab Tab Return
    check_true "[$key] Close ends the program" wait_gone "$INSTALLER" 60
    check "[$key] exit code" "$(code_in "$WINEPREFIX/code.txt")" 0
}

add_package "$kit" Reports "BRUX Tidepoint Reports" 2.0
held_course Return
add_package "$kit" Charts "BRUX Tidepoint Charts" 1.0
held_course space

# Space held on "Restart later.": the box is ticked when the key goes down and stays ticked.
# box_face WINDOW: "ticked" when the box's face shows the tick (its inside green), else "clear".
box_face() {
    local X Y WIDTH HEIGHT SCREEN WINDOW red
    eval "$(xdotool getwindowgeometry --shell "$1")"
    red=$(import -window root -crop "1x1+$((X + 26 + 5))+$((Y + 105 + 5))" -depth 8 txt:- |
        sed -n 2p | sed 's/^[^(]*(\([0-9]*\),.*/\1/')
    if [ -z "$red" ]; then echo unknown; elif [ "$red" -lt 160 ]; then echo ticked; else echo clear; fi
}
box_ticked() { [ "$(box_face "$1")" = ticked ]; }
add_package "$kit" Maps "BRUX Tidepoint Maps" 1.0
start_installer "$kit" "$WINEPREFIX/code.txt"
main=$(find_window "Install Tidepoint Software" 60) || { check "main window" missing shown; finish; }
check_true "Install has the focus" wait_until 60 install_focused
keys "$main" Return
prompt=$(find_window Warning 120) || { check "the prompt" missing shown; end_installer; finish; }
keys "$prompt" Tab
check_true "Tab: the focus on the box" wait_until 30 focus_on "Restart later."
check "the box starts clear" "$(box_face "$prompt")" clear
xdotool keydown space
check_true "space held on the box: it is ticked" wait_until 30 box_ticked "$prompt"
# Its face looked at again and again while the key stays down: with every repeat toggling
# the box (30 a second), some of these would show it clear.
looks=0 other=0
end=$(($(date +%s%N) + HOLD * 1000000000))
while [ "$(date +%s%N)" -lt "$end" ]; do
    looks=$((looks + 1))
    box_ticked "$prompt" || other=$((other + 1))
done
import -window root "$shots/box-held.png"
xdotool keyup space
check "space held on the box: times it showed not ticked, of $looks looks" "$other" 0
keys "$prompt" Return
check_true "Enter: the prompt closes" wait_until 30 no_prompt
keys "$main" Tab Tab Return
check_true "Close ends the program" wait_gone "$INSTALLER" 60
check "exit code" "$(code_in "$WINEPREFIX/code.txt")" 0
check_true "OK with the box ticked: no restart asked" test ! -e "$restart_record"
finish
