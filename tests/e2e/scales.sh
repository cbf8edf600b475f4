#!/usr/bin/env bash
# The installer at 100, 125, 150 and 200 % display scale, in one throwaway prefix switched from
# one scale to the next (LogPixels, read by each process as it starts): the window layout in
# process (the app tests' own checks of places, sizes, whole texts inside their rows, hints), then
# the real program on the kit, whose window takes the scaled background's size, shows the 100 %
# skin's pixels at 100 % wherever no text is drawn, and ends by a press on Close where the
# scaled layout puts it. (The shipped 150 and 200 % skins' pixels, and a kit without them:
# scaledskins.sh.)
source "$(dirname "$0")/lib.sh"
own_display
fresh_prefix scales
kit=$(copy_kit "Kit")
app_tests="$TP_BUILD_DIR/tests/app/app_tests.exe"
shots="$WINEPREFIX/shots"
mkdir -p "$shots"

scaled() { echo $(( ($1 * dpi + 48) / 96 )); }
size_of() { identify -format '%w %h\n' "$1"; }
rgb_of() { sed -n 2p | sed 's/^[^(]*(\([0-9]*,[0-9]*,[0-9]*\).*/\1/'; }
set_dpi() { wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f </dev/null >/dev/null 2>&1; }

# start_installer FOLDER: starts the installer there (its process in installer, the X id of its
# window in main); false when no window shows.
start_installer() {
    (cd "$1" && exec wine TidepointSetup.exe) </dev/null >/dev/null 2>&1 &
    installer=$!
    main=$(find_window "Install Tidepoint Software" 60)
}
# stop_installer WHAT: presses Close where the scaled layout puts it (the pointer's hit area at
# this scale); the program ends.
stop_installer() {
    [ -n "$main" ] && xdotool mousemove --window "$main" "$(scaled $((577 + xw / 2)))" \
        "$(scaled $((10 + xh / 2)))" sleep 0.3 click 1
    wait_gone "$installer" 30
    check "$1: Close at its scaled place ends the program" "$?" 0
    kill "$installer" 2>/dev/null
    wait "$installer" 2>/dev/null
}
# window_shot WINDOW FILE: the window's rectangle of the screen.
window_shot() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage -depth 8 "PNG24:$2"
}

rows=$(($(expected_entries "$kit" | tr -cd '|' | wc -c) + 1)) # the launcher is listed too
read -r bgw bgh < <(size_of "$kit/Resource/Background/background.png")
read -r bw bh < <(size_of "$kit/Resource/Button/button_n.png")
read -r xw xh < <(size_of "$kit/Resource/Button/x_n.png")

for dpi in 96 120 144 192; do
    echo "--- $dpi DPI"
    set_dpi "$dpi"
    out=$(cd "$(dirname "$app_tests")" && TIDEPOINT_LANG=en wine "$app_tests" \
        --gtest_filter='DisplayScaleWindow.OpensAtTheScaleOfItsDisplay:DisplayScale.AWindowTakesTheDpiTheSystemGivesIt:DisplayScale.HintsGrowWithTheScreen' \
        </dev/null 2>/dev/null | tr -d '\r')
    check "$dpi DPI: the window's own checks at that scale" \
        "$(grep -c '^\[       OK \]' <<<"$out")" 3
    grep -E 'Failure|Which is|Expected' <<<"$out" | head -n 20

    start_installer "$kit" || { check "$dpi DPI: the window opens" no yes; stop_installer "$dpi DPI"; continue; }
    sleep 1
    window_shot "$main" "$shots/window-$dpi.png"
    check "$dpi DPI: window size" "$(size_of "$shots/window-$dpi.png")" "$(scaled "$bgw") $(scaled "$bgh")"
    if [ "$dpi" = 96 ]; then
        skin="$kit/Resource/Background/background.png"
        # Outside the texts and buttons the window is the skin, pixel for pixel, the keyed
        # corners outside the window (black screen behind).
        mask=(-fill black
              -draw "rectangle $(scaled 80),0 $(scaled 544),$(scaled 50)"
              -draw "rectangle $(scaled 20),$(scaled 55) $(scaled 614),$(scaled $((57 + 22 * rows)))"
              -draw "rectangle $(scaled 545),$(scaled 10) $(scaled 606),$(scaled 31)"
              -draw "rectangle $(scaled 462),$(scaled 334) $(scaled $((462 + bw))),$(scaled $((334 + bh)))")
        convert "$skin" -alpha off -fill black -opaque '#FF00FF' "${mask[@]}" "PNG24:$shots/want-$dpi.png"
        convert "$shots/window-$dpi.png" "${mask[@]}" "PNG24:$shots/got-$dpi.png"
        differ=$(compare -metric AE "$shots/want-$dpi.png" "$shots/got-$dpi.png" null: 2>&1)
        check "$dpi DPI: pixels of the skin wherever no text is drawn" "$differ" 0
    fi
    stop_installer "$dpi DPI"
done
finish
