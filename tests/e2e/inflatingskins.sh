#!/usr/bin/env bash
# A main-window skin whose image data inflates far past what its header implies is refused as
# damaged, and one whose header declares a size over the limit as too large, naming its size and
# the limit; either way the installer's memory stays far below what the data would inflate to,
# and nothing is installed. The silent course loads no skin, so such skins change nothing there.
source "$(dirname "$0")/lib.sh"
own_display
fresh_prefix inflatingskins
kit=$(copy_kit "Kit")
skin="$kit/Resource/Background/background.png"
title="Install Tidepoint Software"
# What the bomb's image data inflates to, and the peak memory the installer may reach with it.
BOMB_MIB=256
PEAK_LIMIT_MIB=160

# bombs WxH...: for each size a PNG of that header (8-bit RGBA), bomb-WxH.png in drive C:, whose
# single IDAT inflates to BOMB_MIB of zero bytes (rows of filter 0 and black pixels, however many
# the header implies). The stream is compressed once for all of them.
bombs() {
    python3 - "$(drive_c)" "$BOMB_MIB" "$@" <<'PY'
import struct, sys, zlib
folder, mib, sizes = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
z = zlib.compressobj(9)
block = bytes(1 << 20)
idat = chunk(b'IDAT', b''.join(z.compress(block) for _ in range(mib)) + z.flush())
for size in sizes:
    width, height = map(int, size.split('x'))
    header = chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    with open(folder + '/bomb-' + size + '.png', 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + header + idat + chunk(b'IEND', b''))
PY
}
bombs 620x374 20000x20000 5000x5000

# installer_pid: the Linux process of this prefix whose program is TidepointSetup.exe (not the
# exit-code runner that names it as an argument).
installer_pid() {
    local p
    for p in $(pgrep -f -- 'TidepointSetup\.exe'); do
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
        tr '\0' '\n' <"/proc/$p/cmdline" 2>/dev/null | head -n1 | grep -qi 'TidepointSetup\.exe$' && { echo "$p"; return 0; }
    done
    return 1
}
not() { ! "$@"; }
# peak_mib PID: the process's peak resident memory so far, in MiB.
peak_mib() { awk '/^VmHWM:/ { print int($2 / 1024) }' "/proc/$1/status" 2>/dev/null; }

# Each row: width|height|the reason the error box gives after the file's name.
while IFS='|' read -r width height reason; do
    what="${width}x${height} skin inflating to $BOMB_MIB MiB"
    cp "$(drive_c)/bomb-${width}x$height.png" "$skin"
    size=$(stat -c %s "$skin")
    check_true "$what: the file is small ($size bytes)" test "$size" -lt 1048576
    log="$(drive_c)/inflating.log"
    rm -f "$log"
    start_installer "$kit" "$WINEPREFIX/code.txt" -log 'C:\inflating.log'
    runner=$INSTALLER
    if wait_window TidepointSetup 60; then
        text=$(poke text TidepointSetup)
        box_line="Cannot open file \"C:\\Kit\\Resource\\Background\\background.png\". $reason"
        check "$what: the error box names the file and the reason [$text]" \
            "$(grep -F -x -c -- "$box_line" <<<"$text" || true)" 1
        poke close TidepointSetup >/dev/null
    else
        check "$what: an error box was shown" no yes
        box_line=none
    fi
    check_true "$what: the main window is shown as far as it was built" wait_window "$title" 30
    # Every skin of the main window has been loaded by now.
    pid=$(installer_pid)
    check_true "$what: the installer's process is found" test -n "$pid"
    peak=$(peak_mib "${pid:-0}")
    check_true "$what: peak memory ${peak:-?} MiB stays under $PEAK_LIMIT_MIB MiB" \
        test "${peak:-99999}" -lt "$PEAK_LIMIT_MIB"
    poke close "$title" >/dev/null
    wait_gone "$runner" 30 || kill "$runner" 2>/dev/null
    wait "$runner" 2>/dev/null
    check "$what: exit code" "$(code_in "$WINEPREFIX/code.txt")" 0
    logged=$(tr -d '\r' <"$log" | cut -d' ' -f3-)
    check_true "$what: the log has the box's text" grep -q -F -x -- "[ui] error box: $box_line" <<<"$logged"
    check_true "$what: nothing was installed" test ! -e "$(pf32)/BRUX/Tidepoint/TidepointLauncher.exe"
    check_true "$what: no package was recorded" not reg_exists 'HKLM\SOFTWARE\BRUX\Tidepoint Viewer\1.0' 32
done <<'TABLE'
620|374|The PNG image is damaged or cut short.
20000|20000|The PNG image is too large: 20000 × 20000 pixels; the limit is 16384 pixels a side and 16777216 pixels in all.
5000|5000|The PNG image is too large: 5000 × 5000 pixels; the limit is 16384 pixels a side and 16777216 pixels in all.
TABLE

# Silent: the skin is never read, the packages are installed.
cp "$(drive_c)/bomb-620x374.png" "$skin"
check "silent with an inflating skin: exit code" "$(run_code "$kit" TidepointSetup.exe /S)" 0
check_true "silent with an inflating skin: the packages were installed" reg_exists 'HKLM\SOFTWARE\BRUX\Tidepoint Viewer\1.0' 32
check_true "silent with an inflating skin: the launcher was deployed" test -f "$(pf32)/BRUX/Tidepoint/TidepointLauncher.exe"
finish
