#!/usr/bin/env bash
# The interactive course with real pointer input: Install, the prompt with "Restart later."
# ticked, Close; then a second start that installs a new package and restarts from the prompt
# (the system's shutdown program is a stand-in that records how it was called).
source "$(dirname "$0")/lib.sh"
interactive_prefix interactive "Kit 100% a&b (x) 'q' ^c"
size_of() { identify -format '%w %h\n' "$1"; }
click_at() { xdotool mousemove --window "$1" "$2" "$3" sleep 0.3 click 1; sleep 0.5; }
rgb_of() { sed -n 2p | sed 's/^[^(]*(\([0-9]*,[0-9]*,[0-9]*\).*/\1/'; }
window_pixel() { # window x y -> "r,g,b" on the screen there
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window root -crop "1x1+$((X + $2))+$((Y + $3))" -depth 8 txt:- | rgb_of
}
skin_pixel() { convert "$kit/Resource/Background/background.png" -crop "1x1+$1+$2" -depth 8 txt:- | rgb_of; }
read -r bw bh < <(size_of "$kit/Resource/Button/button_n.png")
read -r xw xh < <(size_of "$kit/Resource/Button/x_n.png")
read -r cw ch < <(size_of "$kit/Resource/Dialog/Button/restart_later_n.png")
read -r ow oh < <(size_of "$kit/Resource/Dialog/Button/button_n.png")

run_course() { # tick_restart_later(yes/no) -> prints the installer's exit code
    cp "$TP_BUILD_DIR/tests/e2e/fixtures/exitcode.exe" "$(drive_c)/exitcode.exe"
    (cd "$kit" && wine 'C:\exitcode.exe' TidepointSetup.exe </dev/null 2>/dev/null | tr -d '\r' >"$WINEPREFIX/code.txt") &
    local runner=$! main prompt
    main=$(find_window "Install Tidepoint Software" 60) || { echo "no main window"; return 1; }
    sleep 1
    check "window corner cut out by the magenta key" "$(window_pixel "$main" 0 0)" "0,0,0"
    check "window inside shows the skin" "$(window_pixel "$main" 300 40)" "$(skin_pixel 300 40)"
    click_at "$main" $((462 + bw / 2)) $((334 + bh / 2))
    prompt=$(find_window "Warning" 120) || { echo "no prompt"; return 1; }
    sleep 1
    if [ "$1" = yes ]; then click_at "$prompt" $((26 + cw / 2)) $((105 + ch / 2)); fi
    click_at "$prompt" $((237 + ow / 2)) $((152 + oh / 2))
    sleep 1
    check "prompt closed by OK" "$(xdotool search --onlyvisible --name '^Warning$' | wc -l)" 0
    check "main window stays open after the prompt" "$(xdotool search --onlyvisible --name '^Install Tidepoint Software$' | wc -l)" 1
    click_at "$main" $((577 + xw / 2)) $((10 + xh / 2))
    wait "$runner"
    check "exit code of the interactive course" "$(cat "$WINEPREFIX/code.txt")" 0
}

run_course yes
ini="$(pf32)/BRUX/Tidepoint/TidepointLauncher.ini"
check_true "the run recorded the packages" test -n "$(ini_value "$ini" TidepointLauncher Count)"
check_true "\"Restart later.\" ticked: no restart started" test ! -e "$restart_record"

add_package "$kit" Reports "BRUX Tidepoint Reports" 2.0
run_course no
check_true "OK with the box clear starts the restart" test -f "$restart_record"
if [ -f "$restart_record" ]; then
    record=$(iconv -f UTF-16LE -t UTF-8 "$restart_record" | tr -d '\r')
    check "restart command" "$(sed -n 1p <<<"$record" | grep -o -- '-r -t 0')" "-r -t 0"
    check "the shutdown program runs in the system folder" "$(sed -n 2p <<<"$record" | tr 'A-Z' 'a-z')" 'c:\windows\system32'
fi

# Close pressed while a run is going: the program ends at once and cleanly, what it wrote is whole.
add_package "$kit" Late1 "BRUX Tidepoint Late One" 1.0
add_package "$kit" Late2 "BRUX Tidepoint Late Two" 1.0
(cd "$kit" && wine 'C:\exitcode.exe' TidepointSetup.exe </dev/null 2>/dev/null | tr -d '\r' >"$WINEPREFIX/code.txt") &
runner=$!
main=$(find_window "Install Tidepoint Software" 60)
sleep 1
click_at "$main" $((462 + bw / 2)) $((334 + bh / 2))
sleep 0.3
click_at "$main" $((577 + xw / 2)) $((10 + xh / 2))
for _ in $(seq 150); do kill -0 "$runner" 2>/dev/null || break; sleep 0.2; done
check_true "Close during a run ends the program" test -z "$(kill -0 "$runner" 2>/dev/null && echo running)"
wait "$runner"
check "exit code after Close during a run" "$(cat "$WINEPREFIX/code.txt")" 0
count=$(ini_value "$ini" TidepointLauncher Count)
whole=yes
for n in $(seq "$count"); do [ -n "$(ini_value "$ini" "$n" Link)" ] || whole=no; done
check "every recorded entry is whole" "$whole" yes
finish
