#!/usr/bin/env bash
# What a screen reader finds in the real installer, read by another process (the accessibility
# tests' reader): the main window's tree before and after a run, the events of the run in their
# order, the restart prompt's message; and without the system's accessibility library the
# installer answers as a plain window and runs as before.
source "$(dirname "$0")/lib.sh"
interactive_prefix accessible "Kit read aloud"
cp "$TP_BUILD_DIR/tests/app/AccessibleReader.exe" "$(drive_c)/AccessibleReader.exe"
cp "$TP_BUILD_DIR/tests/e2e/fixtures/exitcode.exe" "$(drive_c)/exitcode.exe"
MAIN="Install Tidepoint Software"
reader() { wine 'C:\AccessibleReader.exe' "$@" </dev/null >/dev/null 2>&1; }
# The reader's UTF-16 file as UTF-8 lines.
lines() { python3 -c 'import sys; print(open(sys.argv[1], "rb").read().decode("utf-16"), end="")' "$1" 2>/dev/null; }
tree() { # WINDOW-TITLE: the tree, one element a line
    rm -f "$(drive_c)/tree.txt"
    reader tree "$1" 'C:\tree.txt' || echo "reader failed on [$1]" >&2
    lines "$(drive_c)/tree.txt"
}
# Fields of the tree's lines: depth role name value description x y w h state.
rows() { awk -F'\t' '$1 == 2 { print $3 "|" $4 "|" $5 }'; }
of_role() { # ROLE: name|value|shown or hidden of each element of that role
    python3 -c '
import sys
for line in sys.stdin:
    f = line.rstrip("\n").split("\t")
    if len(f) == 10 and f[1] == sys.argv[1]:
        print("%s|%s|%s" % (f[2], f[3], "hidden" if int(f[9], 16) & 0x8000 else "shown"))' "$1"
}

(cd "$kit" && wine 'C:\exitcode.exe' TidepointSetup.exe </dev/null 2>/dev/null | tr -d '\r' >"$WINEPREFIX/code.txt") &
runner=$!
main=$(find_window "$MAIN" 60) || { echo "FAIL no main window"; finish; }
sleep 1

before=$(tree "$MAIN")
check "client area named by the window" "$(echo "$before" | awk -F'\t' '$1 == 0 { print $2 "|" $3 }')" "10|$MAIN"
check "children of the client area: title, list, percentage, bar, three buttons" \
    "$(echo "$before" | awk -F'\t' '$1 == 1' | wc -l)" 7
check "the list" "$(echo "$before" | of_role 33)" "||shown"
check "rows before the run: name, version, state" "$(echo "$before" | rows | LC_ALL=C sort | tr '\n' ';')" \
    "BRUX Tidepoint Launcher|1.0|Not Installed;BRUX Tidepoint Server|1.0|Not Installed;BRUX Tidepoint Viewer|1.0|Not Installed;BRUX Tidepoint Éditeur|1.2|Not Installed;"
check "progress bar hidden before the run" "$(echo "$before" | of_role 48)" "||hidden"

# Every event of the run: the percentage at Install, then per package its state twice (as
# description and as state), Installing and Done, and the progress (percentage and bar).
count=$(echo "$before" | rows | wc -l)
events=$((2 + count * 6))
rm -f "$(drive_c)/events.txt"
wine 'C:\AccessibleReader.exe' watch "$MAIN" "$events" 'C:\events.txt' </dev/null >/dev/null 2>&1 &
watcher=$!
for _ in $(seq 100); do [ "$(lines "$(drive_c)/events.txt" | head -n1)" = hooked ] && break; sleep 0.2; done
keys "$main" Return
for _ in $(seq 600); do kill -0 "$watcher" 2>/dev/null || break; sleep 0.2; done
wait "$watcher"
check "the reader heard every event of the run" "$?" 0
# The reader asks for the texts when an event reaches it, and the run does not wait for it: a
# text may already be a later one (a quick package Done before its Installing is read).
check "the events of the run in order, each with what it changed" "$(
    echo "$before" | rows | python3 -c '
import sys
rows = [l.rstrip("\n").split("|") for l in sys.stdin]
heard = open(sys.argv[1], "rb").read().decode("utf-16").splitlines()
n = len(rows)
want = [("hooked",)]
def progress(done):
    later = ["%d%%" % (100 if d == n else d * (100 // n)) for d in range(done, n + 1)]
    want.append(("800c", "3", later, "", ""))
    want.append(("800e", "4", "", later, ""))
progress(0)
for i, (name, version, _) in enumerate(rows):
    child = str(2 * 65536 + i + 1)
    for state, shown in (("Installing", ["Installing", "Done"]), ("Done", ["Done"])):
        for event in ("800d", "800a"):
            want.append((event, child, name, version, shown))
    progress(i + 1)
def fits(w, h):
    return len(w) == len(h) and all(h[k] in w[k] if isinstance(w[k], list) else h[k] == w[k]
                                    for k in range(len(w)))
bad = [i for i in range(max(len(want), len(heard)))
       if i >= len(want) or i >= len(heard) or not fits(want[i], heard[i].split("\t"))]
print("in order" if not bad else "line %d: %s" % (bad[0] + 1, heard[bad[0]] if bad[0] < len(heard) else "(none)"))
' "$(drive_c)/events.txt")" "in order"

prompt=$(find_window "Warning" 120) || { echo "FAIL no prompt"; finish; }
sleep 1
asked=$(tree "Warning")
check "the prompt's message is read" "$(echo "$asked" | of_role 41)" \
    "Install Sucessful! Computer will be restart now.||shown"
check "the prompt's OK and box keep their names" \
    "$(echo "$asked" | awk -F'\t' '$1 == 1 && $2 != 41 { print $3 }' | sort | tr '\n' ';')" "OK;Restart later.;"
keys "$prompt" Tab space Return

after=$(tree "$MAIN")
check "rows after the run" "$(echo "$after" | rows | awk -F'|' '{ print $3 }' | sort -u)" "Done"
check "percentage after the run" "$(echo "$after" | of_role 41 | tail -n1)" "100%||shown"
check "progress bar after the run" "$(echo "$after" | of_role 48)" "|100%|shown"
keys "$main" Tab Tab Return
for _ in $(seq 100); do kill -0 "$runner" 2>/dev/null || break; sleep 0.2; done
wait "$runner"
check "exit code of the run" "$(cat "$WINEPREFIX/code.txt")" 0

# Without the system's accessibility library: the system's own object, the buttons only.
(cd "$kit" && WINEDLLOVERRIDES="$WINEDLLOVERRIDES;oleacc=d" \
    wine 'C:\exitcode.exe' TidepointSetup.exe -log 'C:\plain.log' </dev/null 2>/dev/null |
    tr -d '\r' >"$WINEPREFIX/code.txt") &
runner=$!
main=$(find_window "$MAIN" 60) || { echo "FAIL no main window without the library"; finish; }
sleep 1
plain=$(tree "$MAIN")
check "without the library: the system's client object" \
    "$(echo "$plain" | awk -F'\t' '$1 == 0 { print $2 "|" $3 }')" "10|$MAIN"
# (Wine's own objects of the buttons' windows answer no name.)
check "without the library: only the three buttons" "$(echo "$plain" | awk -F'\t' '$1 == 1' | wc -l)" 3
check "without the library: no list" "$(echo "$plain" | of_role 33)" ""
keys "$main" alt+F4
for _ in $(seq 100); do kill -0 "$runner" 2>/dev/null || break; sleep 0.2; done
wait "$runner"
check "without the library the installer ends as always" "$(cat "$WINEPREFIX/code.txt")" 0
check_true "the log tells that the library is missing" \
    grep -q "accessibility: LresultFromObject of oleacc.dll not found" "$(drive_c)/plain.log"
finish
