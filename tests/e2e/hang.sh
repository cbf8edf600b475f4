#!/usr/bin/env bash
# A probe, and the support library's driver step, that never return: the silent course ends
# with 1603 after the time limit, its log's last line naming the library and the step.
source "$(dirname "$0")/lib.sh"
fresh_prefix hang
FIX=$TP_BUILD_DIR/tests/setup/fixtures
limit=$(grep -o 'LIBRARY_CALL_TIME_LIMIT_MS = [0-9]*' "$TP_SOURCE_DIR/setup/LibraryCall.h" | grep -o '[0-9]*$')
last_line() { tail -n1 "$1" | tr -d '\r' | cut -d' ' -f4-; }

kit=$(copy_kit "Hang probe")
add_package "$kit" Hang "BRUX Tidepoint Hang" 1.0
cp "$FIX/tp_probe_hang.dll" "$kit/Hang/IsSupported.dll"
start=$(date +%s)
check "probe: exit code" "$(run_code "$kit" TidepointSetup.exe -s -log 'C:\hang-probe.log')" 1603
took=$(($(date +%s) - start))
check_true "probe: ended after the limit, not before (${took} s)" test "$took" -ge $((limit / 1000))
check "probe: the last line names the library and the step" "$(last_line "$(drive_c)/hang-probe.log")" \
    "library call: IsSupported of C:\\Hang probe\\\\Hang\\IsSupported.dll has not returned after $((limit / 1000)) s: the installation cannot go on"

kit=$(copy_kit "Hang driver")
cp "$FIX/tp_probe_driverhang.dll" "$kit/IsSupported.dll"
check "driver step: exit code" "$(run_code "$kit" TidepointSetup.exe -s -log 'C:\hang-driver.log')" 1603
check "driver step: the last line names the library and the step" "$(last_line "$(drive_c)/hang-driver.log")" \
    "library call: InstallDriverService of C:\\Hang driver\\\\IsSupported.dll has not returned after $((limit / 1000)) s: the installation cannot go on"
check_true "driver step: no package was installed" test ! -e "$(pf32)/BRUX/Tidepoint/TidepointLauncher.exe"
finish
