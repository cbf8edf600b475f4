#!/usr/bin/env bash
# Start-up that cannot go on, provoked from the process's start by a library loaded into the
# installer before its own code runs (tests/e2e/fixtures/StartFault.cpp). Silent, with no worker
# thread for the run or no window for the Install button, it logs the reason as its last lines and
# ends with 1603, installing nothing, instead of waiting hidden for ever (each run gets 60 s, then
# it is ended and counts as "hung"). Without std::threads (no skin decoder, no start-up helper)
# both courses take those steps on the window's thread: the silent course installs as usual, the
# window opens looking as it does otherwise and installs. A main window that cannot be made is one
# error box, and the program ends once it is answered.
source "$(dirname "$0")/lib.sh"
own_display
fresh_prefix startupfailure
kit=$(copy_kit "Kit")
cp "$TP_BUILD_DIR/tests/e2e/fixtures/faulted_start.exe" "$TP_BUILD_DIR/tests/e2e/fixtures/start_fault.dll" "$(drive_c)/"
log="$(drive_c)/start.log"
launcher="$(pf32)/BRUX/Tidepoint/TidepointLauncher.exe"
product='HKLM\SOFTWARE\BRUX\BRUX Tidepoint Launcher'

# faulted FAULTS [ARGS...]: the installer with those calls failing; prints its exit code or "hung".
faulted() {
    local faults=$1
    shift
    rm -f "$kit/start-fault.txt" "$log"
    (cd "$kit" && TP_START_FAULT=$faults wine 'C:\faulted_start.exe' 60 'C:\start_fault.dll' \
        TidepointSetup.exe -log 'C:\start.log' "$@" </dev/null 2>/dev/null | tr -d '\r')
}
# refused KIND: how many calls of that kind the library refused ("worker", "threads", "windows").
refused() { sed -n "s/.*$1 \([0-9]*\).*/\1/p" "$kit/start-fault.txt" 2>/dev/null; }
last_lines() { tail -n "$1" "$log" | tr -d '\r' | cut -d' ' -f3- | tr '\n' '|'; }
forget() {
    win reg delete "$product" /f /reg:32 >/dev/null
    rm -rf "$(pf32)/BRUX/Tidepoint"
}
end_line='[ui] silent course ended: result 1603, exit code 1603|'
failed_line='[ui] start-up failed: the silent course ends without installing|'
no_worker='[ui] install run could not start its worker thread: error 8 (Not enough memory)|'
no_window='[ui] error (no box in a run without a user): Error creating window: Not enough memory.|'

while IFS='|' read -r faults kind reason; do
    forget
    got=$(faulted "$faults" -s)
    what="silent, $faults failing"
    check "$what: exit code" "$got" 1603
    check_true "$what: the calls were refused" test "$(refused "$kind")" -ge 1
    check "$what: the log's last lines" "$(last_lines 3)" "${!reason}$failed_line$end_line"
    check_true "$what: nothing was installed" eval '[ ! -e "$launcher" ] && ! reg_exists "$product" 32'
done <<'CASES'
worker|worker|no_worker
window:Install|windows|no_window
worker,threads|worker|no_worker
CASES

# No std::thread at all, silent: the start-up helper's steps run on the window's thread.
forget
check "silent, no threads: exit code" "$(faulted threads -s)" 0
check_true "silent, no threads: the start-up helper was refused" test "$(refused threads)" -ge 1
check_true "silent, no threads: the launcher was installed" test -f "$launcher"

# The window without any std::thread: the skins decode on the window's thread, the window looks as
# it does when they decode ahead, and Install installs.
settled_window() { # OUT: the main window's pixels once two looks in a row agree
    local w i
    w=$(find_window "Install Tidepoint Software" 60) || return 1
    xdotool mousemove 0 0
    import -window "$w" -depth 8 "PNG24:$1.a"
    for i in $(seq 20); do
        import -window "$w" -depth 8 "PNG24:$1"
        [ "$(compare -metric AE "$1" "$1.a" null: 2>&1)" = 0 ] && return 0
        mv "$1" "$1.a"
    done
    return 1
}
forget
faulted none >"$WINEPREFIX/code-plain.txt" &
runner=$!
check_true "window: shown without a fault" settled_window "$WINEPREFIX/plain.png"
poke close "Install Tidepoint Software" >/dev/null
wait "$runner"
check "window: exit code without a fault" "$(code_in "$WINEPREFIX/code-plain.txt")" 0

# Without any std::thread, and without the skin decoder's alone (the start-up helper then waits
# for decodes no worker will make): the window opens as it does without a fault, and installs.
for faults in threads threads:1; do
    forget
    what="window, $faults failing"
    faulted "$faults" >"$WINEPREFIX/code-threads.txt" &
    runner=$!
    check_true "$what: shown" settled_window "$WINEPREFIX/threads.png"
    check_true "$what: the thread calls were refused" test "$(refused threads)" -ge 1
    check "$what: the window as without a fault (pixels differing)" \
        "$(compare -metric AE "$WINEPREFIX/plain.png" "$WINEPREFIX/threads.png" null: 2>&1)" 0
    main=$(find_window "Install Tidepoint Software" 10)
    keys "$main" Return
    prompt=$(find_window "Warning" 120)
    check_true "$what: Install ran to the prompt" test -n "$prompt"
    [ -n "$prompt" ] && keys "$prompt" Escape
    check_true "$what: the launcher was installed" test -f "$launcher"
    poke close "Install Tidepoint Software" >/dev/null
    wait "$runner"
    check "$what: exit code" "$(code_in "$WINEPREFIX/code-threads.txt")" 0
done

# No window at all for the main form: one error box saying so, and the program ends once it is
# answered (a main window that cannot be made is not tried again behind a second box).
forget
faulted windows >"$WINEPREFIX/code-windows.txt" &
runner=$!
check_true "window, no windows: an error box" wait_window TidepointSetup 60
check "window, no windows: the box's text" "$(poke text TidepointSetup | tail -n1)" \
    "Error creating window: Not enough memory."
poke close TidepointSetup >/dev/null
check_true "window, no windows: the program ends after the box" wait_gone "$runner" 30
while kill -0 "$runner" 2>/dev/null && [ -n "$(poke text TidepointSetup)" ]; do # a box more
    poke close TidepointSetup >/dev/null
    wait_gone "$runner" 10 && break
done
wait "$runner"
check "window, no windows: exit code" "$(code_in "$WINEPREFIX/code-windows.txt")" 0
check "window, no windows: the box is the log's last line before the end" "$(last_lines 2)" \
    '[ui] error box: Error creating window: Not enough memory.|[ui] interactive course ended: result 1603, exit code 0|'
finish
