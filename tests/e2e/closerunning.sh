#!/usr/bin/env bash
# At start the installer closes a running launcher and launcher uninstaller by their titles: it
# asks with a bounded wait, and ends the process only when it is our own launcher program.
source "$(dirname "$0")/lib.sh"
own_display
fresh_prefix closerunning
kit=$(copy_kit "Kit")
tw="$TP_BUILD_DIR/tests/e2e/fixtures/titled_window.exe"
mkdir -p "$(drive_c)/Tools"
cp "$tw" "$(drive_c)/Tools/titled_window.exe"
inst="$(pf32)/BRUX/Tidepoint"
mkdir -p "$inst"
cp "$tw" "$inst/TidepointLauncher.exe"

start_window() { # exe-path-in-C title mode -> pid of the wine process
    wine "$1" "$2" "$3" </dev/null >/dev/null 2>&1 &
    local pid=$! i
    for i in $(seq 100); do
        xdotool search --name "^$2\$" >/dev/null 2>&1 && break
        sleep 0.1
    done
    echo $pid
}
alive() { kill -0 "$1" 2>/dev/null; }
installer() { run_code "$kit" TidepointSetup.exe -s >/dev/null; }
settle() { for _ in $(seq 50); do alive "$1" || return 0; sleep 0.1; done; }

# A foreign program with the launcher's title that ignores WM_CLOSE is left running.
p=$(start_window 'C:\Tools\titled_window.exe' "BRUX Tidepoint Launcher" ignores)
installer
check_true "a foreign window that ignores WM_CLOSE keeps its process" alive "$p"
kill "$p" 2>/dev/null; wait "$p" 2>/dev/null

# Our own launcher program that ignores WM_CLOSE is ended.
p=$(start_window 'C:\Program Files'"$( [ "$KIND" = win64 ] && echo ' (x86)')"'\BRUX\Tidepoint\TidepointLauncher.exe' "BRUX Tidepoint Launcher" ignores)
installer
settle "$p"
check_true "our launcher that ignores WM_CLOSE is ended" test -z "$(alive "$p" && echo running)"
wait "$p" 2>/dev/null

# A window that closes on WM_CLOSE is closed (the uninstaller's title).
p=$(start_window 'C:\Tools\titled_window.exe' "Uninstall Tidepoint Launcher" closes)
installer
settle "$p"
check_true "a window that closes on WM_CLOSE is closed" test -z "$(alive "$p" && echo running)"
wait "$p" 2>/dev/null

# A hung window does not hang the installer.
p=$(start_window 'C:\Tools\titled_window.exe' "BRUX Tidepoint Launcher" hangs)
sleep 6 # long enough for the system to call the window hung
start=$(date +%s)
installer
check_true "a hung window does not hang the installer" test $(( $(date +%s) - start )) -lt 60
check_true "the hung foreign program is not ended" alive "$p"
kill "$p" 2>/dev/null; wait "$p" 2>/dev/null
finish
