#!/usr/bin/env bash
# The interactive course with key presses only, from Install to Close: Enter on Install (it has
# the focus when the window opens), the prompt answered by Tab, space and Enter or by Escape,
# then Tab to Close and Enter. The system's shutdown program is a stand-in that records a call.
source "$(dirname "$0")/lib.sh"
interactive_prefix keyboard "Kit by keys"
ini="$(pf32)/BRUX/Tidepoint/TidepointLauncher.ini"
visible() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }

run_course() { # prompt keys, keys on the main window afterwards
    cp "$TP_BUILD_DIR/tests/e2e/fixtures/exitcode.exe" "$(drive_c)/exitcode.exe"
    (cd "$kit" && wine 'C:\exitcode.exe' TidepointSetup.exe </dev/null 2>/dev/null | tr -d '\r' >"$WINEPREFIX/code.txt") &
    local runner=$! main prompt
    main=$(find_window "Install Tidepoint Software" 60) || { echo "no main window"; return 1; }
    sleep 1
    keys "$main" Return
    prompt=$(find_window "Warning" 120) || { echo "no prompt after Enter"; return 1; }
    sleep 1
    # shellcheck disable=SC2086
    keys "$prompt" $1
    check "prompt closed by [$1]" "$(visible Warning)" 0
    check "main window stays open after the prompt" "$(visible "Install Tidepoint Software")" 1
    # shellcheck disable=SC2086
    keys "$main" $2
    for _ in $(seq 100); do kill -0 "$runner" 2>/dev/null || break; sleep 0.2; done
    check_true "[$2] on the main window ends the program" test -z "$(kill -0 "$runner" 2>/dev/null && echo running)"
    wait "$runner"
    check "exit code of the course by keys" "$(cat "$WINEPREFIX/code.txt")" 0
}

# "Restart later." ticked by keys, OK by Enter; Install is disabled now, so Tab starts at Hide.
run_course "Tab space Return" "Tab Tab Return"
check "the run recorded the packages" "$(ini_value "$ini" TidepointLauncher Count)" 3
check_true "\"Restart later.\" ticked: no restart started" test ! -e "$restart_record"

# Escape closes the prompt without restarting, whatever the box says; Shift+Tab reaches Close.
add_package "$kit" Reports "BRUX Tidepoint Reports" 2.0
run_course "Escape" "shift+Tab Return"
check "the second run recorded the new package" "$(ini_value "$ini" TidepointLauncher Count)" 4
check_true "Escape on the prompt: no restart started" test ! -e "$restart_record"

# Enter on OK with the box clear restarts.
add_package "$kit" Charts "BRUX Tidepoint Charts" 1.0
run_course "Return" "Tab Tab Return"
check_true "Enter on OK with the box clear starts the restart" test -f "$restart_record"
finish
