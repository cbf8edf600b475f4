#!/usr/bin/env bash
# Makes a throwaway copy of a prepared bench prefix for one test (hard links; the registry files are
# real copies, since the wineserver rewrites them). Prints the new prefix's path.
#   fresh-prefix.sh KIND DEST     KIND: win64 or win32
set -eu
kind=$1 dest=$2
here=$(dirname "$(readlink -f "$0")")
root=${TP_WINE_ROOT:?TP_WINE_ROOT not set}
"$here/prefix.sh" ensure "$root/$kind" "$kind"
rm -rf "$dest"
mkdir -p "$(dirname "$dest")"
cp -al "$root/$kind" "$dest"
for f in "$root/$kind"/*.reg; do
    cp --remove-destination "$f" "$dest/$(basename "$f")"
done
echo "$dest"
