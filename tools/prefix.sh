#!/usr/bin/env bash
# Creates and prepares a Wine prefix for the project's tests and demo.
#   prefix.sh ensure DIR KIND    KIND: win64 (64-bit Windows) or win32
# Preparation: no Mono/Gecko prompts, deterministic fonts, no window manager delay.
set -eu
cmd=$1 dir=$2 kind=$3
here=$(dirname "$(readlink -f "$0")")
stamp_want=$(cat "$0" | md5sum | cut -c1-12)

[ "$cmd" = ensure ] || { echo "usage: prefix.sh ensure DIR KIND" >&2; exit 2; }
[ -f "$dir/.tp-prepared" ] && [ "$(cat "$dir/.tp-prepared")" = "$stamp_want" ] && exit 0

mkdir -p "$(dirname "$dir")"
exec 9>"$dir.lock"
flock 9
[ -f "$dir/.tp-prepared" ] && [ "$(cat "$dir/.tp-prepared")" = "$stamp_want" ] && exit 0

echo "prefix: preparing $kind Wine prefix in $dir" >&2
rm -rf "$dir" "$dir.pristine"
export WINEPREFIX="$dir" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ "$kind" = win32 ]; then export WINEARCH=win32; else export WINEARCH=win64; fi
wineboot -i >/dev/null 2>&1 </dev/null

reg() { wine reg "$@" >/dev/null 2>&1 </dev/null; }
rep='HKCU\Software\Wine\Fonts\Replacements'
reg add "$rep" /v Arial /t REG_SZ /d "Liberation Sans" /f
reg add "$rep" /v Verdana /t REG_SZ /d "DejaVu Sans" /f
# Japanese UI fonts: a small CJK font from Debian stands in for them.
for f in "MS UI Gothic" "MS Gothic" "MS PGothic" "Meiryo" "Yu Gothic UI"; do
    reg add "$rep" /v "$f" /t REG_SZ /d "WenQuanYi Micro Hei" /f
done
# Japanese text in the Latin fonts that stand in for Arial and Verdana: link them to it too.
for f in "Liberation Sans" "DejaVu Sans"; do
    reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "$f" \
        /t REG_MULTI_SZ /d "wqy-microhei.ttc,WenQuanYi Micro Hei" /f
done
reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f
fonts="$dir/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp /usr/share/wine/fonts/tahoma*.ttf "$fonts/" 2>/dev/null || true
for f in /usr/share/fonts/truetype/wqy/wqy-microhei.ttc; do
    [ -f "$f" ] && cp "$f" "$fonts/"
done
wineserver -w
# The prepared state as it is now, for throwaway copies (tools/fresh-prefix.sh): the prefix
# itself changes while tests run in it. Hard links; the registry files, which the wineserver
# rewrites, are real copies.
cp -al "$dir" "$dir.pristine"
for f in "$dir"/*.reg; do
    cp --remove-destination "$f" "$dir.pristine/$(basename "$f")"
done
echo "$stamp_want" > "$dir/.tp-prepared"
echo "prefix: $kind ready" >&2
