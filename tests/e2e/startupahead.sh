#!/usr/bin/env bash
# The steps that need no window run ahead of the window, but never ahead of a skin error: a
# main-window skin that cannot be loaded ends start-up before the driver service is installed,
# as it always did; with every skin there the service is installed and the rows are shown.
source "$(dirname "$0")/lib.sh"
own_display
fresh_prefix startupahead
kit=$(copy_kit "Kit")
svc='HKLM\System\CurrentControlSet\Services\TidepointFilter'
run_until_window() { # TITLE: starts the installer, true once TITLE shows
    (cd "$kit" && wine TidepointSetup.exe </dev/null >/dev/null 2>&1) &
    runner=$!
    wait_window "$1" 60
}
end_run() {
    poke close "Install Tidepoint Software" >/dev/null
    for _ in $(seq 150); do kill -0 "$runner" 2>/dev/null || break; sleep 0.2; done
    kill "$runner" 2>/dev/null
    wait "$runner" 2>/dev/null
}

# The Close button's hover picture is the last skin the buttons load.
mv "$kit/Resource/Button/x_o.png" "$kit/x_o.png"
check_true "a missing button skin shows the error box" run_until_window TidepointSetup
check_true "the error names the file" grep -q -F 'x_o.png' <<<"$(poke text TidepointSetup)"
check_true "no driver service before the error box is answered" test -z "$(reg_value "$svc" Start)"
poke close TidepointSetup >/dev/null
check_true "the main window is shown as far as it was built" wait_window "Install Tidepoint Software" 30
check_true "no driver service at all" test -z "$(reg_value "$svc" Start)"
end_run

mv "$kit/x_o.png" "$kit/Resource/Button/x_o.png"
check_true "with every skin the window shows" run_until_window "Install Tidepoint Software"
check "driver service installed" "$(reg_value "$svc" Start)" 0x3
end_run
finish
