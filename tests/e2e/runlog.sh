#!/usr/bin/env bash
# The run log of the silent course: where it goes, its line format, and what it says.
source "$(dirname "$0")/lib.sh"
fresh_prefix runlog
kit=$(copy_kit "Log kit")
temp_dir() { echo "$(drive_c)/users/$(ls "$(drive_c)/users" | grep -v -e Public -e '^All' | head -n1)/Temp"; }
default_logs() { ls "$(temp_dir)"/Tidepoint\ Setup\ *.log 2>/dev/null; }
# Logs of earlier runs in the prepared prefix.
rm -f "$(temp_dir)"/Tidepoint\ Setup\ *.log

# has_line FILE TEXT: a line of the log carries TEXT after its stamp and thread tag.
has_line() { python3 - "$1" "$2" <<'PY'
import sys, re
lines = open(sys.argv[1], 'rb').read().decode('utf-8').split('\r\n')
sys.exit(0 if any(re.match(r'^\S+ \S+ \[(ui|worker)\] .*' + re.escape(sys.argv[2]), l) for l in lines) else 1)
PY
}
# well_formed FILE: UTF-8, CRLF lines, each "yyyy-mm-dd hh:mm:ss.mmm [ui|worker] message".
well_formed() { python3 - "$1" <<'PY'
import sys, re
raw = open(sys.argv[1], 'rb').read()
text = raw.decode('utf-8')
assert raw and not raw.startswith(b'\xef\xbb\xbf') and text.endswith('\r\n'), 'ends with CRLF, no BOM'
for l in text[:-2].split('\r\n'):
    assert '\n' not in l and '\r' not in l, repr(l)
    assert re.fullmatch(r'\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(ui|worker)\] .+', l), repr(l)
PY
}

# -log names the file; a relative name is taken from the current folder.
mkdir -p "$(drive_c)/logs here"
check "-log: exit code" "$(run_code "$(drive_c)/logs here" 'C:\Log kit\TidepointSetup.exe' -s -log '"run 1.log"')" 0
log="$(drive_c)/logs here/run 1.log"
check_true "-log: the log is where the relative name points" test -f "$log"
check_true "-log: no log in the temporary folder" test -z "$(default_logs)"
check_true "log lines well formed" well_formed "$log"
check_true "log names the program's version" has_line "$log" "Tidepoint Setup 1.0.0.0"
check_true "log holds the command line" has_line "$log" 'command line: "C:\Log kit\TidepointSetup.exe" -s -log "run 1.log"'
if [ "$KIND" = win64 ]; then arch='x64 (64-bit Windows)'; else arch='x86 (32-bit Windows)'; fi
check_true "log names the architecture" has_line "$log" "$arch"
check_true "log names the distribution folder" has_line "$log" 'distribution folder: C:\Log kit\'
check "log ends with the result and the exit code" "$(tail -n1 "$log" | tr -d '\r' | cut -d' ' -f3-)" "[ui] silent course ended: result 0, exit code 0"

# -log into a folder that does not exist: the run installs as before, and the log goes to the
# temporary folder instead, saying so.
wine reg delete 'HKLM\SOFTWARE\BRUX\Tidepoint Viewer' /f </dev/null >/dev/null 2>&1
check "missing log folder: exit code" "$(run_code "$kit" TidepointSetup.exe -s -log '"C:\no such folder\run.log"')" 0
check_true "missing log folder: not created" test ! -e "$(drive_c)/no such folder"
check_true "missing log folder: the package was installed again" reg_exists 'HKLM\SOFTWARE\BRUX\Tidepoint Viewer\1.0' 32
fallback=$(default_logs | tail -n1)
check_true "missing log folder: a log in the temporary folder" test -n "$fallback"
check_true "missing log folder: the log says why" has_line "$fallback" 'log file C:\no such folder\run.log could not be opened: error 3'

# Without -log each run gets its own file in the temporary folder.
before=$(default_logs | wc -l)
run_code "$kit" TidepointSetup.exe -s >/dev/null
run_code "$kit" TidepointSetup.exe -s >/dev/null
check "a new default log per run" "$(default_logs | wc -l)" $((before + 2))
finish
