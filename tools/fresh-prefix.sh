#!/usr/bin/env bash
# Makes a throwaway copy of a prepared bench prefix for one test, from its state right after
# preparation (not the shared prefix, which other tests change meanwhile). Hard links; the
# registry files are real copies, since the wineserver rewrites them. Prints the new prefix's path.
# Within a session (tools/session.sh) the prefix is added to its list, so that the session's end
# stops its wineserver even when the test did not (a timed-out test).
#   fresh-prefix.sh KIND DEST     KIND: win64 or win32
set -eu
kind=$1 dest=$2
here=$(dirname "$(readlink -f "$0")")
root=${TP_WINE_ROOT:?TP_WINE_ROOT not set}
"$here/prefix.sh" ensure "$root/$kind" "$kind"
dest=$(readlink -m "$dest")
if [ -n "${TP_SESSION_FRESH:-}" ] && [ -f "$TP_SESSION_FRESH" ]; then
    echo "$dest" >>"$TP_SESSION_FRESH"
fi
rm -rf "$dest"
mkdir -p "$(dirname "$dest")"
src="$root/$kind.pristine"
cp -al "$src" "$dest"
for f in "$src"/*.reg; do
    cp --remove-destination "$f" "$dest/$(basename "$f")"
done
echo "$dest"
