#!/usr/bin/env bash
# Runs the control gallery under its own X server and saves a screenshot.
#   tools/gallery.sh BUILD_DIR     -> BUILD_DIR/gallery.png (its path is printed)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
exe="$build/tools/gallery/gallery.exe"
[ -f "$exe" ] || { echo "gallery: $exe is missing (build it first)" >&2; exit 1; }
export TP_WINE_ROOT="$build/wine"
unset TP_KEEP_DISPLAY
source "$here/session.sh"
session_start win64

out="$build/gallery.png"
TP_WINE_PREFIX=win64 "$here/wine-run" "$exe" </dev/null >/dev/null 2>&1 &
app=$!
TP_SESSION_PIDS+=("$app")
# Pointer away from the controls; then wait for the window and its first paint.
xdotool mousemove 1270 1010
if ! timeout 60 xdotool search --sync --name '^Tidepoint control gallery$' >/dev/null; then
    echo "gallery: the window did not appear" >&2
    exit 1
fi
sleep 2
import -window root -crop 1060x500+0+0 +repage "PNG24:$out"
kill "$app" 2>/dev/null || true
session_stop
echo "$out"
