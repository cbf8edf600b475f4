# Sourced by ./dev and the demo: one Xvfb and one warm wineserver per prefix for a run.
# Everything started here is ended by PID in session_stop, also on error or interrupt, and so
# are the throwaway prefixes made during the session (listed in TP_SESSION_FRESH), but no other
# session's: a demo or benchmark beside a test run in the same build tree leaves its tests alone.
TP_SESSION_PIDS=()
TP_SESSION_PREFIXES=()
TP_SESSION_TMP=""

session_start() {
    local here
    here=$(dirname "${BASH_SOURCE[0]}")
    TP_SESSION_TMP=$(mktemp -d /tmp/tidepoint-session.XXXXXX)
    # tools/fresh-prefix.sh adds each prefix it makes, for programs started below this one.
    export TP_SESSION_FRESH="$TP_SESSION_TMP/fresh-prefixes"
    : >"$TP_SESSION_FRESH"
    trap session_stop EXIT
    trap 'session_stop; exit 130' INT TERM
    # Prefixes first (in parallel), without a display: wineboot needs none.
    local k pids=()
    for k in "$@"; do
        "$here/prefix.sh" ensure "$TP_WINE_ROOT/$k" "$k" & pids+=($!)
    done
    for k in "${pids[@]}"; do wait "$k"; done
    if [ -z "${TP_KEEP_DISPLAY:-}" ]; then
        # One X server per prefix (tools/wine-run picks it): the windows, focus and pointer of
        # one prefix's tests never meet another's. DISPLAY is the first one.
        # No auto-repeat (-r): a key whose release a busy machine holds back is not typed twice.
        local i first=""
        for k in "$@"; do
            Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -r 3>"$TP_SESSION_TMP/display-$k" \
                >/dev/null 2>&1 &
            TP_SESSION_PIDS+=($!)
            for i in $(seq 100); do [ -s "$TP_SESSION_TMP/display-$k" ] && break; sleep 0.05; done
            export "TP_DISPLAY_$k=:$(head -n1 "$TP_SESSION_TMP/display-$k")"
            [ -n "$first" ] || first="TP_DISPLAY_$k"
        done
        export DISPLAY=${!first}
    fi
    for k in "$@"; do
        (
            export WINEPREFIX="$TP_WINE_ROOT/$k" WINEDEBUG=-all
            [ "$k" = win32 ] && export WINEARCH=win32
            d="TP_DISPLAY_$k"
            [ -n "${!d:-}" ] && export DISPLAY=${!d}
            exec wineserver -f -p
        ) </dev/null >/dev/null 2>&1 &
        TP_SESSION_PIDS+=($!)
        TP_SESSION_PREFIXES+=("$k")
    done
    # Warm-up with its output detached, so Wine's helpers hold no pipe of ours.
    local warm=()
    for k in "$@"; do
        TP_WINE_PREFIX=$k "$here/wine-run" cmd /c exit </dev/null >/dev/null 2>&1 &
        warm+=($!)
    done
    for k in "${warm[@]}"; do wait "$k" || true; done
}

# prefix_dpi KIND DPI: the display scale a prefix's programs start with (LogPixels; 96 = 100 %).
# Each Wine process reads it when it starts.
prefix_dpi() {
    local here
    here=$(dirname "${BASH_SOURCE[0]}")
    TP_WINE_PREFIX=$1 "$here/wine-run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
        /t REG_DWORD /d "$2" /f </dev/null >/dev/null 2>&1
}

# demo_dpi: TIDEPOINT_DPI (default 96) when it is a DPI from 96 to 480; otherwise says so and
# ends the script.
demo_dpi() {
    local dpi=${TIDEPOINT_DPI:-96}
    if ! [[ "$dpi" =~ ^[0-9]+$ ]] || [ "$dpi" -lt 96 ] || [ "$dpi" -gt 480 ]; then
        echo "TIDEPOINT_DPI must be a DPI from 96 to 480 (144 is 150 %), not \"$dpi\"" >&2
        exit 2
    fi
    echo "$dpi"
}

session_stop() {
    local k p
    trap - EXIT INT TERM
    for k in "${TP_SESSION_PREFIXES[@]}"; do
        WINEPREFIX="$TP_WINE_ROOT/$k" wineserver -k >/dev/null 2>&1 || true
    done
    # The throwaway prefixes of this session's end-to-end tests, also those of timed-out tests.
    if [ -n "$TP_SESSION_TMP" ] && [ -f "$TP_SESSION_TMP/fresh-prefixes" ]; then
        while IFS= read -r k; do
            [ -d "$k" ] && WINEPREFIX="$k" wineserver -k >/dev/null 2>&1 || true
        done < <(sort -u "$TP_SESSION_TMP/fresh-prefixes")
    fi
    for p in "${TP_SESSION_PIDS[@]}"; do
        kill "$p" 2>/dev/null || true
    done
    for p in "${TP_SESSION_PIDS[@]}"; do
        wait "$p" 2>/dev/null || true
    done
    TP_SESSION_PIDS=()
    TP_SESSION_PREFIXES=()
    [ -n "$TP_SESSION_TMP" ] && rm -rf "$TP_SESSION_TMP"
    TP_SESSION_TMP=""
    unset TP_SESSION_FRESH
}
