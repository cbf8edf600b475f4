#!/usr/bin/env bash
# The real installer at 150 and 200 % display scale (the prefix's LogPixels at 144 and 192): with
# the kit's skins for that scale its window shows their very pixels (nothing resampled); a kit
# with only the 100 % skins still shows the whole window at 150 %, its outline cut and its
# controls in place, from the 100 % pictures resized.
source "$(dirname "$0")/lib.sh"
own_display
fresh_prefix scaledskins
kit=$(copy_kit "Kit")
plain="$(drive_c)/Plain Kit"
cp -r "$kit" "$plain"
find "$plain/Resource" -name '*@*.png' -delete
check "the plain kit has no scaled skin" "$(find "$plain/Resource" -name '*@*' | wc -l)" 0

set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f </dev/null >/dev/null 2>&1
    wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
        /v LogPixels /t REG_DWORD /d "$1" /f </dev/null >/dev/null 2>&1
    wineserver -w # the next process reads the display's scale anew
}

# compare KIT_RESOURCE PERCENT SHOT TOLERANCE: the window's screenshot against the kit's skins at
# that scale, in areas where only the background shows (the empty rows of the list, the body
# below it) and at points of the Install button away from its caption; prints one line per area:
# "<area> <pixels compared> <pixels off by more than TOLERANCE>", then the window's corners.
compare() {
    /usr/bin/python3 - "$@" <<'PY'
import sys
from PIL import Image
resource, percent, shot, tol = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
s = lambda v: (v * percent + 50) // 100
win = Image.open(shot).convert('RGB')
bg = Image.open(f'{resource}/Background/background@{percent}.png').convert('RGB')
# Install has the focus: it shows its focused face, the pointer-over picture.
focused = Image.open(f'{resource}/Button/button_o@{percent}.png').convert('RGB')
def area(name, picture, at, box):
    n = off = 0
    for y in range(s(box[1]), s(box[3])):
        for x in range(s(box[0]), s(box[2])):
            a = win.getpixel((s(at[0]) + x, s(at[1]) + y))
            b = picture.getpixel((x, y))
            n += 1
            off += max(abs(a[i] - b[i]) for i in range(3)) > tol
    print(name, n, off)
# Four packages show: rows 5 to 10 are empty; the progress bar is hidden until Install.
area('rows', bg, (0, 0), (26, 57 + 22 * 4, 594, 57 + 22 * 9 + 18))
area('body', bg, (0, 0), (15, 292, 440, 330))
area('install', focused, (462, 334), (4, 4, 30, 26))
print('corners', *(win.getpixel(p) == (0, 0, 0) for p in
      ((0, 0), (win.width - 1, 0), (0, win.height - 1), (win.width - 1, win.height - 1))))
PY
}

# show KIT DPI NAME: starts the installer, waits for its window, saves the screen's window area
# in NAME.png; prints the window's width and height.
show() {
    start_installer "$1" "$WINEPREFIX/code.txt"
    local id X Y WIDTH HEIGHT SCREEN WINDOW
    id=$(find_window "Install Tidepoint Software" 60) || { echo "none"; return 0; }
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$id")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$WINEPREFIX/$3.png"
    poke close "Install Tidepoint Software" >/dev/null
    wait_gone "$INSTALLER" 30
    echo "$WIDTH $HEIGHT"
}

size_at() { identify -format '%w %h' "$kit/Resource/Background/background@$1.png"; }

for scale in "144 150" "192 200"; do
    read -r dpi percent <<<"$scale"
    set_dpi "$dpi"
    check "$percent %: the window has the skin's size" "$(show "$kit" "$dpi" "shipped$percent")" "$(size_at "$percent")"
    result=$(compare "$kit/Resource" "$percent" "$WINEPREFIX/shipped$percent.png" 0)
    echo "$result"
    for a in rows body install; do
        read -r _ n off < <(grep "^$a " <<<"$result")
        check_true "$percent %: the $a area was compared" test "${n:-0}" -gt 100
        check "$percent %: the $a area shows the shipped skin's pixels" "${off:-none}" 0
    done
    check "$percent %: the corners are cut" "$(grep '^corners' <<<"$result")" "corners True True True True"
done

# Only the 100 % skins: the same window at 150 %, from them resized (close to the drawn ones).
set_dpi 144
check "150 % without scaled skins: the window has the scaled size" "$(show "$plain" 144 plain150)" "$(size_at 150)"
result=$(compare "$kit/Resource" 150 "$WINEPREFIX/plain150.png" 8)
echo "$result"
for a in rows body install; do
    read -r _ n off < <(grep "^$a " <<<"$result")
    check_true "150 % without scaled skins: the $a area was compared" test "${n:-0}" -gt 100
    # Edges and hairlines land on other pixels when resized; flat areas match.
    check_true "150 % without scaled skins: the $a area shows the skin ($off of $n off)" test "${off:-1000000}" -lt $((n / 10))
done
check "150 % without scaled skins: the corners are cut" "$(grep '^corners' <<<"$result")" "corners True True True True"
finish
