# Shared by the end-to-end scripts: a throwaway prefix, a copy of the kit inside it, checks.
# Environment (set by CTest): TP_WINE_PREFIX, TP_KIT_DIR, TP_SOURCE_DIR, TP_BUILD_DIR, TP_WINE_ROOT.
set -u
TOOLS=$TP_SOURCE_DIR/tools
KIND=$TP_WINE_PREFIX
FAILS=0

# fresh_prefix NAME: a throwaway copy of the prepared prefix, wineserver stopped on exit.
fresh_prefix() {
    export WINEPREFIX="$TP_WINE_ROOT/fresh/$1-$KIND"
    "$TOOLS/fresh-prefix.sh" "$KIND" "$WINEPREFIX" >/dev/null
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=${EXTRA_OVERRIDES:+;$EXTRA_OVERRIDES}"
    if [ "$KIND" = win32 ]; then export WINEARCH=win32; else unset WINEARCH; fi
    trap cleanup EXIT
}

OWN_XVFB=""
cleanup() {
    wineserver -k >/dev/null 2>&1
    rm -rf "$WINEPREFIX"
    [ -n "$OWN_XVFB" ] && kill "$OWN_XVFB" 2>/dev/null
}

# own_display: an X server of the test's own (before fresh_prefix), so no other test's window or
# pointer movement gets in the way. A held key does not repeat there, unless AUTO_REPEAT is set
# to "DELAY RATE" (ms before the first repeat, repeats a second), as a keyboard repeats it (set
# when the server starts: Xvfb takes no later "xset r rate").
own_display() {
    local f repeat=(-r) delay rate
    if [ -n "${AUTO_REPEAT:-}" ]; then
        read -r delay rate <<<"$AUTO_REPEAT"
        repeat=(-ardelay "$delay" -arinterval $((1000 / rate)))
    fi
    f=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "${repeat[@]}" 3>"$f" >/dev/null 2>&1 &
    OWN_XVFB=$!
    for _ in $(seq 100); do [ -s "$f" ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 "$f")"
    rm -f "$f"
    trap cleanup EXIT
}

# interactive_prefix NAME KIT_FOLDER: an X server and a throwaway prefix of the test's own, the
# kit copied to C:\KIT_FOLDER (its Unix path in kit), and the system's shutdown program replaced
# by a stand-in that records how it was called in the file restart_record names.
interactive_prefix() {
    EXTRA_OVERRIDES="shutdown.exe=n"
    own_display
    fresh_prefix "$1"
    kit=$(copy_kit "$2")
    local sys
    if [ "$KIND" = win64 ]; then sys="$(drive_c)/windows/syswow64"; else sys="$(drive_c)/windows/system32"; fi
    # A new file: the prefix's own is a hard link shared with every other throwaway prefix.
    cp --remove-destination "$TP_BUILD_DIR/tests/e2e/fixtures/shutdown.exe" "$sys/shutdown.exe"
    restart_record="$(drive_c)/tidepoint-shutdown.txt"
}

# find_window TITLE SECONDS: prints the X id of a visible window with exactly that title.
find_window() { # title seconds
    local i w
    for i in $(seq $(($2 * 5))); do
        w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.2
    done
    return 1
}

# wait_focus WINDOW: once WINDOW has the X server's input focus (it follows the activation), or
# after 10 s.
wait_focus() {
    local i
    for i in $(seq 50); do [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0; sleep 0.2; done
    return 1
}

# keys WINDOW KEY...: once WINDOW has the X server's input focus.
keys() {
    local w=$1
    shift
    wait_focus "$w"
    xdotool key --delay 200 "$@"
    sleep 0.6
}

# Drive C: of the current prefix, as a Unix path.
drive_c() { echo "$WINEPREFIX/drive_c"; }
# The Program Files folder the 32-bit installer sees, as a Unix path.
pf32() { if [ "$KIND" = win64 ]; then echo "$(drive_c)/Program Files (x86)"; else echo "$(drive_c)/Program Files"; fi; }
pf_native() { echo "$(drive_c)/Program Files"; }

# copy_kit "FOLDER NAME": the built kit copied to C:\FOLDER NAME; prints its Unix path.
copy_kit() {
    local dest
    dest="$(drive_c)/$1"
    rm -rf "$dest"
    mkdir -p "$dest"
    cp -r "$TP_KIT_DIR"/. "$dest"/
    echo "$dest"
}

win() { wine "$@" </dev/null 2>/dev/null | tr -d '\r'; }

# reg_value KEY NAME [VIEW]: the data of a registry value (VIEW 64 reads the 64-bit view).
reg_value() {
    local view=${3:-}
    win reg query "$1" /v "$2" ${view:+/reg:$view} | awk -v n="$2" '
        { line=$0; sub(/^[ \t]+/, "", line) }
        index(line, n " ") == 1 { sub(/^[^ \t]+[ \t]+REG_[A-Z_]+[ \t]*/, "", line); print line; exit }'
}
reg_exists() { wine reg query "$1" ${2:+/reg:$2} </dev/null >/dev/null 2>&1; }

# ini_value FILE SECTION KEY: reads an INI file (UTF-16LE with BOM, or ANSI).
ini_value() {
    python3 - "$1" "$2" "$3" <<'PY'
import sys, codecs
path, section, key = sys.argv[1:4]
try:
    raw = open(path, 'rb').read()
except OSError:
    sys.exit(0)
text = raw.decode('utf-16') if raw[:2] in (codecs.BOM_UTF16_LE, codecs.BOM_UTF16_BE) else raw.decode('cp1252')
cur = None
for line in text.splitlines():
    line = line.strip()
    if line.startswith('[') and line.endswith(']'):
        cur = line[1:-1].lower()
    elif cur == section.lower() and '=' in line:
        k, v = line.split('=', 1)
        if k.strip().lower() == key.lower():
            print(v); break
PY
}

check() { # check DESCRIPTION ACTUAL EXPECTED
    if [ "$2" = "$3" ]; then
        printf 'ok   %s\n' "$1"
    else
        printf 'FAIL %s: got [%s], expected [%s]\n' "$1" "$2" "$3"
        FAILS=$((FAILS + 1))
    fi
}
check_true() { # check_true DESCRIPTION COMMAND...
    local d=$1; shift
    if "$@"; then printf 'ok   %s\n' "$d"; else printf 'FAIL %s\n' "$d"; FAILS=$((FAILS + 1)); fi
}
finish() {
    if [ "$FAILS" -eq 0 ]; then echo "all checks passed"; exit 0; fi
    echo "$FAILS checks failed"; exit 1
}

# add_package KIT FOLDER NAME VERSION [PACKAGESETUP_LINES] [SILENT_RUN]: a package made from the
# demo Viewer package, its description file written as UTF-16LE.
add_package() {
    local kit=$1 folder=$2 name=$3 version=$4 extra=${5:-} run=${6:-PackageSetup.exe /S}
    rm -rf "$kit/$folder"
    cp -r "$TP_KIT_DIR/Viewer" "$kit/$folder"
    [ "$run" = "PackageSetup.exe /S" ] || rm -f "$kit/$folder/PackageSetup.exe"
    python3 - "$kit/$folder/BruxSetup.ini" "$name" "$version" "$folder" "$extra" "$run" <<'PY'
import sys
path, name, version, folder, extra, run = sys.argv[1:7]
lines = ["[Software]", "name=" + name, "version=" + version, "",
         "[LauncherInfo]", "Path=" + folder, "Icon=TidepointViewer.exe", "ExecuteName=TidepointViewer.exe", "",
         "[InstallInfo]", "SilentInstallRun=" + run,
         "Version1RegistryPath=HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\" + name.replace("BRUX ", ""), "",
         "[PackageSetup]", "Payload=Payload", "Destination=InstallFolder"]
if extra:
    key = extra.split("=", 1)[0] + "="
    hit = [i for i, l in enumerate(lines) if l.startswith(key)]
    if hit:
        lines[hit[0]] = extra
    else:
        lines.append(extra)
open(path, "wb").write(b"\xff\xfe" + ("\r\n".join(lines) + "\r\n").encode("utf-16-le"))
PY
}

# C:\exitcode.exe, copied once: overwriting it under a running copy would break that one.
exitcode_program() {
    [ -f "$(drive_c)/exitcode.exe" ] || cp "$TP_BUILD_DIR/tests/e2e/fixtures/exitcode.exe" "$(drive_c)/exitcode.exe"
}

# run_code FOLDER PROGRAM [ARGS...]: runs a Windows program in FOLDER, prints its full exit code.
run_code() {
    local folder=$1; shift
    exitcode_program
    (cd "$folder" && timeout 240 wine 'C:\exitcode.exe' "$@" </dev/null 2>/dev/null | tr -d '\r')
}

# expected_entries KIT: names of the kit's packages that get a launcher entry (all but the launcher
# and the package that the demo's probe refuses), sorted, "|"-separated.
expected_entries() {
    local f
    for f in "$1"/*/BruxSetup.ini; do
        case "$(basename "$(dirname "$f")")" in Launcher|Mobile|Broken|Missing) continue ;; esac
        ini_value "$f" Software name
    done | sort | tr '\n' '|'
}

# poke VERB TITLE: tools/window_probe on another program's window (see its source for the verbs).
poke() {
    [ -f "$(drive_c)/window_probe.exe" ] || cp "$TP_BUILD_DIR/tests/e2e/fixtures/window_probe.exe" "$(drive_c)/"
    wine 'C:\window_probe.exe' "$@" </dev/null 2>/dev/null | tr -d '\r'
}
# wait_window TITLE SECONDS: true once a visible window has the title.
wait_window() {
    local i
    for i in $(seq $(($2 * 5))); do
        [ -n "$(poke text "$1")" ] && return 0
        sleep 0.2
    done
    return 1
}
# wait_file FILE SECONDS: true once the file is there.
wait_file() {
    local i
    for i in $(seq $(($2 * 5))); do
        [ -f "$1" ] && return 0
        sleep 0.2
    done
    return 1
}
# log_of NAME: the run log C:\NAME.log of the current prefix (none: nothing).
log_of() { cat "$(drive_c)/$1.log" 2>/dev/null | tr -d '\r'; }
# box_says TEXT: how many lines of the installer's message box are exactly TEXT.
box_says() { poke text TidepointSetup | grep -c -x -F "$1"; }
# wait_no_setups SECONDS: true once no setup started by an installer runs any more.
wait_no_setups() {
    local i
    for i in $(seq $(($1 * 5))); do
        [ "$(poke setups)" = "setups running 0" ] && return 0
        sleep 0.2
    done
    return 1
}
# wait_gone PID SECONDS: true once the process has ended.
wait_gone() {
    local i
    for i in $(seq $(($2 * 5))); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.2
    done
    return 1
}
# prefix_runs PROGRAM: true while a process of this prefix runs a program of that file name.
prefix_runs() {
    local p
    for p in $(pgrep -f -- "$1"); do
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
    done
    return 1
}
# wait_none_runs PROGRAM SECONDS: true once no process of this prefix runs that program.
wait_none_runs() {
    local i
    for i in $(seq $(($2 * 5))); do
        prefix_runs "$1" || return 0
        sleep 0.2
    done
    return 1
}
# start_installer FOLDER OUTFILE [ARGS...]: the installer in the background, its full exit code
# written to OUTFILE (read it with code_in); sets INSTALLER to the runner's PID, which ends with
# the installer. (No pipe: programs the installer starts would hold it open.)
start_installer() {
    local folder=$1 out=$2; shift 2
    exitcode_program
    : >"$out"
    (cd "$folder" && exec wine 'C:\exitcode.exe' TidepointSetup.exe "$@" </dev/null >"$out" 2>/dev/null) &
    INSTALLER=$!
}
code_in() { tr -d '\r\n' <"$1"; }
# check_ends WHAT PID SECONDS CODEFILE CODE [HOW]: the installer start_installer started (PID,
# its exit code written to CODEFILE) ends within SECONDS ("WHAT: HOW", by default "it ends"),
# with exit code CODE ("WHAT: exit code").
check_ends() {
    check_true "$1: ${6:-it ends}" wait_gone "$2" "$3"
    wait "$2" 2>/dev/null
    check "$1: exit code" "$(code_in "$4")" "$5"
}
# add_slow_package KIT FOLDER NAME SECONDS|forever: a package whose setup takes its time; it
# writes started.txt into its folder when it starts.
add_slow_package() {
    add_package "$1" "$2" "$3" 1.0 '' "slow_setup.exe $4 /S"
    cp "$TP_BUILD_DIR/tests/e2e/fixtures/slow_setup.exe" "$1/$2/"
}
