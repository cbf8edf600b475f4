#!/usr/bin/env bash
# A session of the developer commands (tools/session.sh) ends the wineservers of the throwaway
# prefixes made during it, and leaves those of a test run beside it in the same build tree alone
# (a demo or a benchmark started while the tests run).
source "$TP_SOURCE_DIR/tests/e2e/lib.sh"

# server_in PREFIX: starts a wineserver that stays in that prefix; prints its PID.
server_in() {
    (WINEPREFIX=$1 exec wineserver -f -p </dev/null >/dev/null 2>&1) &
    echo $!
}
# running PID: true while the process runs (an ended one may linger as a zombie).
running() { [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat"; }
# serving PID PREFIX: true once that wineserver listens for the prefix (its folder of the
# prefix's device and inode, holding the socket, is its working folder).
serving() {
    local want i
    want=server-$(stat -c %D "$2")-$(printf %x "$(stat -c %i "$2")")
    for i in $(seq 100); do
        [ "$(basename "$(readlink "/proc/$1/cwd")")" = "$want" ] && [ -S "/proc/$1/cwd/socket" ] &&
            return 0
        sleep 0.1
    done
    return 1
}
# ended PID: true once the process has ended (within 20 s).
ended() {
    local i
    for i in $(seq 100); do
        running "$1" || return 0
        sleep 0.2
    done
    return 1
}
# A session with no prefixes or X server of its own, ended as a benchmark's or a demo's is.
beside_session() {
    (
        source "$TP_SOURCE_DIR/tools/session.sh"
        TP_KEEP_DISPLAY=1 session_start
        "$@"
        session_stop
    )
}

# This test's own throwaway prefix, as an end-to-end test has it while another session ends.
fresh_prefix session
ours=$(server_in "$WINEPREFIX")
check_true "a wineserver serves the test's prefix" serving "$ours" "$WINEPREFIX"
beside_session true
check_true "another session's end leaves the test's wineserver running" running "$ours"

# A prefix made during a session (by a test that then ran out of time) is stopped at its end.
own=$TP_WINE_ROOT/fresh/session-own-$KIND
made_here() {
    "$TP_SOURCE_DIR/tools/fresh-prefix.sh" "$KIND" "$own" >/dev/null
    server_in "$own" >"$own.pid"
    serving "$(cat "$own.pid")" "$own" && touch "$own.served"
}
beside_session made_here
check_true "a wineserver served the prefix made during the session" test -e "$own.served"
pid=$(cat "$own.pid")
check_true "the session's end stops the wineserver of a prefix made during it" ended "$pid"
running "$pid" && kill "$pid"
rm -rf "$own" "$own.pid" "$own.served"
finish
