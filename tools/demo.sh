#!/usr/bin/env bash
# Runs TidepointSetup.exe on the demo kit in a Wine prefix of its own (<build>/wine/demo, 64-bit).
# TIDEPOINT_DPI=144 (120, 192, ...) shows the window at that display scale (default 96, 100 %).
#   demo.sh BUILD          interactive: on your display if there is one, otherwise on an own Xvfb,
#                          driven with real pointer input, with screenshots saved in BUILD/demo/
#   demo.sh BUILD -s       the silent course: no window; prints what was installed and the exit code
set -euo pipefail
report_only=""
[ "${1:-}" = --report ] && { report_only=1; shift; }
BUILD=$1; shift
here=$(cd "$(dirname "$0")" && pwd)
export TP_WINE_ROOT=$BUILD/wine
export TP_WINE_PREFIX=demo
source "$here/session.sh"
kit=$BUILD/kit
out=$BUILD/demo
mkdir -p "$out"
silent=""
[ "${1:-}" = -s ] && silent=-s
dpi=$(demo_dpi)

say() { printf 'demo: %s\n' "$*"; }
wine_run() { "$here/wine-run" "$@"; }

report_installed() {
    local pf="$TP_WINE_ROOT/demo/drive_c/Program Files (x86)/BRUX/Tidepoint"
    say "install folder C:\\Program Files (x86)\\BRUX\\Tidepoint:"
    if [ -d "$pf" ]; then (cd "$pf" && find . -type f | sed 's/^\./    /'); else echo "    (not created)"; fi
    local ini="$pf/TidepointLauncher.ini"
    if [ -f "$ini" ]; then
        say "launcher settings file TidepointLauncher.ini:"
        iconv -f UTF-16LE -t UTF-8 "$ini" 2>/dev/null | tr -d '\r\357\273\277' | sed 's/^/    /' || cat "$ini"
    fi
    say "desktop shortcut:"
    ls "$TP_WINE_ROOT/demo/drive_c/users/Public/Desktop/" 2>/dev/null | sed 's/^/    /' || echo "    (none)"
    say "registry (32-bit view) below HKLM\\SOFTWARE\\BRUX:"
    # reg.exe writes in the console's OEM code page.
    wine_run reg query 'HKLM\SOFTWARE\BRUX' /s 2>/dev/null | tr -d '\r' | iconv -f CP850 -t UTF-8 |
        grep -v '^$' | sed -n '1,40p' | sed 's/^/    /' || true
}

# The newest run log in the prefix's temporary folder, with its path.
report_log() {
    local log
    log=$(ls -t "$TP_WINE_ROOT"/demo/drive_c/users/*/Temp/Tidepoint\ Setup\ *.log 2>/dev/null | head -n1)
    [ -n "$log" ] || { say "no run log found"; return 0; }
    say "run log $log:"
    tr -d '\r' <"$log" | sed 's/^/    /'
}

if [ -n "$report_only" ]; then
    report_log
    report_installed
    exit 0
fi

if [ -n "$silent" ]; then
    session_start demo
    say "running TidepointSetup.exe -s in $kit (prefix $TP_WINE_ROOT/demo)"
    # The full exit code (0, 3010 or 1603): a Unix shell would see only its low byte.
    cp "$BUILD/tests/e2e/fixtures/exitcode.exe" "$TP_WINE_ROOT/demo/drive_c/exitcode.exe"
    rc=$(cd "$kit" && wine_run 'C:\exitcode.exe' TidepointSetup.exe -s 2>/dev/null | tr -d '\r')
    say "TidepointSetup.exe -s ended with exit code $rc"
    report_log
    report_installed
    session_stop
    exit 0
fi

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    say "starting TidepointSetup.exe on display $DISPLAY (prefix $TP_WINE_ROOT/demo) at $dpi DPI"
    TP_KEEP_DISPLAY=1 session_start demo
    prefix_dpi demo "$dpi"
    rc=0
    (cd "$kit" && wine_run ./TidepointSetup.exe) || rc=$?
    say "TidepointSetup.exe ended with exit code $rc"
    report_log
    report_installed
    session_stop
    exit 0
fi

exec "$here/demo-drive.sh" "$BUILD"
