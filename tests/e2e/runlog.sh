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
# has_match FILE REGEX: a line of the log matches REGEX (Python syntax) after its stamp and tag.
has_match() { python3 - "$1" "$2" <<'PY'
import sys, re
lines = open(sys.argv[1], 'rb').read().decode('utf-8').split('\r\n')
sys.exit(0 if any(re.match(r'^\S+ \S+ \[(ui|worker)\] .*' + sys.argv[2], l) for l in lines) else 1)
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
check_true "missing log folder: the log tells the setup ran" has_line "$fallback" 'package "BRUX Tidepoint Viewer": process'
check_true "missing log folder: the log says why" has_line "$fallback" 'log file C:\no such folder\run.log could not be opened: error 3'

# Without -log each run gets its own file in the temporary folder.
before=$(default_logs | wc -l)
run_code "$kit" TidepointSetup.exe -s >/dev/null
run_code "$kit" TidepointSetup.exe -s >/dev/null
check "a new default log per run" "$(default_logs | wc -l)" $((before + 2))

# A run with faults of every kind: the log alone tells which package failed, at which step, and
# why.
faults=$(copy_kit "Fault kit")
add_package "$faults" Broken "BRUX Tidepoint Broken" 1.0 'Payload=NoSuchPayload'
add_package "$faults" Missing "BRUX Tidepoint Missing" 1.0 '' 'NoSuchSetup.exe /S'
rm "$faults/Launcher/UninstallLauncher.exe"
# The launcher and Viewer as the earlier runs left them are installed again.
for k in 'BRUX Tidepoint Launcher' 'Tidepoint Viewer'; do
    wine reg delete "HKLM\\SOFTWARE\\BRUX\\$k" /f </dev/null >/dev/null 2>&1
done
check "faults: exit code" "$(run_code "$faults" TidepointSetup.exe -s -log 'C:\fault.log')" 1603
log="$(drive_c)/fault.log"
check_true "faults: log well formed" well_formed "$log"
check_true "faults: the refused package is named" has_line "$log" 'catalogue: folder "Mobile": left out, its probe refuses (IsSupported returned 0)'
check_true "faults: the folder without a description file is named" has_line "$log" 'catalogue: folder "Resource": left out, no description file BruxSetup.ini'
check_true "faults: the 1603 setup with its exit code" has_line "$log" 'package "BRUX Tidepoint Broken": process'
check_true "faults: ... and what it means" has_line "$log" 'with exit code 1603 (failed)'
check_true "faults: the missing setup and the Windows error" has_line "$log" 'Missing\NoSuchSetup.exe" /S: error 2 ('
check_true "faults: the missing setup's package failed" has_line "$log" 'package "BRUX Tidepoint Missing": failed, its setup could not be run'
check_true "faults: the launcher's failed step and its error" has_match "$log" \
    'Uninstall entry HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\[-0-9a-f]{36}: failed at copying C:\\Fault kit\\+Launcher\\UninstallLauncher\.exe to .*\\UninstallLauncher\.exe: error 2 \('
check_true "faults: a good package is logged installed" has_line "$log" 'package "BRUX Tidepoint Viewer": process'
check "faults: the log ends with the result" "$(tail -n1 "$log" | tr -d '\r' | cut -d' ' -f3-)" "[ui] silent course ended: result 1603, exit code 1603"

# A probe that crashes the process: the log's last line names the exception and the module, and
# the silent course ends with 1603.
for c in "overflow 0xC00000FD" "nullwrite 0xC0000005"; do
    set -- $c
    crash=$(copy_kit "Crash kit $1")
    add_package "$crash" Crash "BRUX Tidepoint Crash" 1.0
    cp "$TP_BUILD_DIR/tests/setup/fixtures/tp_probe_$1.dll" "$crash/Crash/IsSupported.dll"
    check "crash ($1): exit code" "$(run_code "$crash" TidepointSetup.exe -s -log "C:\\crash-$1.log")" 1603
    log="$(drive_c)/crash-$1.log"
    check_true "crash ($1): log well formed" well_formed "$log"
    check_true "crash ($1): the probe was being asked" has_line "$log" 'folder "Crash": asking its probe'
    last=$(tail -n1 "$log" | tr -d '\r' | cut -d' ' -f4-)
    check_true "crash ($1): the last line names the exception and the module [$last]" \
        grep -qE "^crash: exception $2 at 0x[0-9A-F]{8} in .*Crash\\\\IsSupported\.dll \+0x[0-9A-F]+$" <<<"$last"
done

# A run killed during a setup leaves a log that ends with that setup's start.
hold=$(copy_kit "Hold kit")
add_package "$hold" Slow "BRUX Tidepoint Slow" 1.0 '' 'tp_fake_setup.exe /S'
cp "$TP_BUILD_DIR/tests/setup/fixtures/tp_fake_setup.exe" "$hold/Slow/"
printf '[Setup]\r\nHold=TpRunLogNeverSet\r\nExit=0\r\n' >"$hold/Slow/behaviour.ini"
log="$(drive_c)/hold.log"
(run_code "$hold" TidepointSetup.exe -s -log 'C:\hold.log' >/dev/null) &
started=""
for _ in $(seq 300); do
    started=$(grep -a 'started process [0-9]*: .*Slow.tp_fake_setup.exe' "$log" 2>/dev/null)
    [ -n "$started" ] && break
    sleep 0.1
done
check_true "killed: the slow setup started" test -n "$started"
pid=$(head -n1 "$log" | grep -o 'process [0-9]*' | cut -d' ' -f2)
end_process() { wine taskkill /F /PID "$1" </dev/null >/dev/null 2>&1; }
check_true "killed: the installer was ended" end_process "$pid"
sleep 1
# The held setup keeps the runner's output open; the prefix's end takes both down.
check "killed: the log ends with the setup's start" "$(tail -n1 "$log")" "$started"
finish
