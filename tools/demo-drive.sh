#!/usr/bin/env bash
# The interactive demo without a display: the real installer on an own Xvfb, driven with real
# pointer input and, from the restart prompt on, real key presses (xdotool), screenshots saved
# along the way.
set -euo pipefail
BUILD=$1
here=$(cd "$(dirname "$0")" && pwd)
export TP_WINE_ROOT=$BUILD/wine TP_WINE_PREFIX=demo
source "$here/session.sh"
kit=$BUILD/kit
out=$BUILD/demo
mkdir -p "$out"
rm -f "$out"/*.png
say() { printf 'demo: %s\n' "$*"; }

dpi=$(demo_dpi)
session_start demo
prefix_dpi demo "$dpi"
say "own X server $DISPLAY; starting TidepointSetup.exe in $kit at $dpi DPI"
(cd "$kit" && exec "$here/wine-run" ./TidepointSetup.exe) >"$out/installer.log" 2>&1 &
app=$!

shot() { import -window root "$out/$1.png"; say "screenshot $out/$1.png ($2)"; }
size_of() { identify -format '%w %h\n' "$1" 2>/dev/null || echo "0 0"; }
# Clicks at a point of a window given in that window's client coordinates.
click_at() { xdotool mousemove --window "$1" "$2" "$3" sleep 0.3 click 1; }
# A position or size of the 96 DPI design at the demo's scale, rounded as the installer does.
scaled() { echo $(( ($1 * dpi + 48) / 96 )); }
find_window() { # title, seconds
    local i
    for i in $(seq $(( $2 * 5 ))); do
        local w
        w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
        [ -n "$w" ] && { echo "$w"; return 0; }
        kill -0 "$app" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}

main=$(find_window "Install Tidepoint Software" 30) || {
    rc=0; wait "$app" || rc=$?
    say "the installer ended (exit code $rc) without showing its window"
    session_stop; exit 0
}
sleep 1
shot 1-window "the main window before Install"
read -r bw bh < <(size_of "$kit/Resource/Button/button_n.png")
say "pressing Install"
click_at "$main" $(scaled $((462 + bw / 2))) $(scaled $((334 + bh / 2)))
sleep 1.5
shot 2-running "during the run"
prompt=$(find_window "Warning" 120) || { say "no restart prompt appeared"; }
# The run is finished by keyboard: keys go to the window that has the focus.
keys() { # WINDOW KEY...: once WINDOW has the X server's input focus
    local w=$1 i
    shift
    for i in $(seq 50); do [ "$(xdotool getwindowfocus 2>/dev/null)" = "$w" ] && break; sleep 0.2; done
    xdotool key --delay 200 "$@"
}
if [ -n "${prompt:-}" ]; then
    sleep 1
    shot 3-prompt "the restart prompt (OK has the focus)"
    say "keys Tab, space: \"Restart later.\" takes the focus and is ticked"
    keys "$prompt" Tab space
    sleep 0.5
    shot 4-restart-later "\"Restart later.\" ticked by keyboard, focused"
    say "key Enter: OK"
    keys "$prompt" Return
    sleep 1
fi
shot 5-finished "the main window after the run"
say "key Tab: Hide takes the focus (Install is disabled after the run)"
keys "$main" Tab
sleep 0.5
shot 6-hide-focused "Hide focused"
say "key Tab: Close takes the focus"
keys "$main" Tab
sleep 0.5
shot 7-close-focused "Close focused"
say "key Enter: Close"
keys "$main" Return
rc=0
for i in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.2; done
wait "$app" || rc=$?
say "TidepointSetup.exe ended with exit code $rc"
"$here/demo.sh" --report "$BUILD" 2>/dev/null || true
session_stop
