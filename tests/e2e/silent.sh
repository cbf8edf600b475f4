#!/usr/bin/env bash
# The silent course on the demo kit under a hostile folder name, twice: what it installs, what it
# records, and its exit code (0 / 3010 / 1603 / 1618). Each run spells the silent switch another way
# (-s, /S, -S, /s): a switch that were not taken would open the window and wait.
source "$(dirname "$0")/lib.sh"
fresh_prefix silent
kit=$(copy_kit "Kit 100% a&b (x) 'q' ^c")
code=$(grep -o 'LauncherProductCode = L"[^"]*"' "$TP_SOURCE_DIR"/setup/*.cpp | head -n1 | sed 's/.*L"\(.*\)"/\1/')
check "product code found" "${#code}" 36

# A package whose setup succeeds but needs a restart, with a non-ASCII name.
add_package "$kit" Reports "BRUX Tidepoint Übersicht" 2.0 'ExitCode=3010'

run_silent() { run_code "$kit" TidepointSetup.exe "${1:--s}"; }
want=$(expected_entries "$kit")
count=$(echo "$want" | tr -cd '|' | wc -c)

check "first run: exit code (restart required, nothing failed)" "$(run_silent)" 3010

pf=$(pf32); inst="$pf/BRUX/Tidepoint"; ini="$inst/TidepointLauncher.ini"
if [ "$KIND" = win64 ]; then pfw='C:\Program Files (x86)'; else pfw='C:\Program Files'; fi
check_true "launcher settings file written" test -f "$ini"
check "launcher settings file is UTF-16LE" "$(head -c2 "$ini" | od -An -tx1 | tr -d ' ')" fffe
check "Count" "$(ini_value "$ini" TidepointLauncher Count)" "$count"
names=$(for n in $(seq "$count"); do ini_value "$ini" $n Name; done | sort | tr '\n' '|')
check "entries: every package but the launcher, the refused one left out" "$names" "$want"
check_true "the non-ASCII name survived" grep -q 'Übersicht' <<<"$names"
for n in $(seq "$count"); do
    case "$(ini_value "$ini" $n Name)" in
    "BRUX Tidepoint Viewer")
        check "Viewer link" "$(ini_value "$ini" $n Link)" "$pfw\\BRUX\\Tidepoint\\Viewer\\TidepointViewer.exe"
        check "Viewer registry path" "$(ini_value "$ini" $n RegKeyPath)" 'HKEY_LOCAL_MACHINE\SOFTWARE\BRUX\Tidepoint Viewer' ;;
    "BRUX Tidepoint Server")
        check "Server link in the native Program Files" "$(ini_value "$ini" $n Link)" 'C:\Program Files\BRUX\Tidepoint Server\TidepointServer.exe' ;;
    esac
done
check_true "Viewer installed below the 32-bit Program Files" test -f "$inst/Viewer/TidepointViewer.exe"
check_true "Server installed below the native Program Files" test -f "$(pf_native)/BRUX/Tidepoint Server/TidepointServer.exe"
check_true "Viewer's key in the 32-bit view" reg_exists 'HKLM\SOFTWARE\BRUX\Tidepoint Viewer\1.0' 32
check_true "launcher deployed into the install folder" test -f "$inst/TidepointLauncher.exe"
check_true "uninstaller moved to its own folder" test -f "$pf/InstallShield Installation Information/$code/UninstallLauncher.exe"
check_true "no uninstaller left in the install folder" test ! -e "$inst/UninstallLauncher.exe"
check_true "setup-info file written" test -f "$inst/TidepointLauncherSetupInfo.ini"
ukey="HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code"
check "Uninstall entry: publisher" "$(reg_value "$ukey" Publisher 32)" "Bruxwell Computer Inc."
check "Uninstall entry: install location" "$(reg_value "$ukey" InstallLocation 32)" "$pfw\\BRUX\\Tidepoint"
if [ "$KIND" = win64 ]; then
    check_true "Uninstall entry lies in the 32-bit view" reg_exists "HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code" 64
    check "uninstall command names the 64-bit engine path" "$(reg_value "$ukey" UninstallString 32 | cut -c1-20)" 'RunDll32 C:\PROGRA~2'
else
    check "uninstall command names the 32-bit engine path" "$(reg_value "$ukey" UninstallString 32 | cut -c1-20)" 'RunDll32 C:\PROGRA~1'
fi
lnk="$(drive_c)/users/Public/Desktop/TidepointLauncher.lnk"
check_true "shortcut on the all-users desktop" test -f "$lnk"
check_true "shortcut points at the deployed launcher" python3 -c "
import sys; d = open(sys.argv[1], 'rb').read()
t = sys.argv[2].encode('utf-16-le'); a = sys.argv[2].encode('latin-1')
sys.exit(0 if (t in d or a in d) else 1)" "$lnk" "$pfw\\BRUX\\Tidepoint\\TidepointLauncher.exe"
svc='HKLM\System\CurrentControlSet\Services\TidepointFilter'
check "driver service registered, demand start" "$(reg_value "$svc" Start)" 0x3
check_true "driver image in the system's drivers folder" test -f "$(drive_c)/windows/system32/drivers/TidepointFilter.sys"

# Second run: everything installed, plus a setup that fails and one that is missing.
add_package "$kit" Broken "BRUX Tidepoint Broken" 1.0 'Payload=NoSuchPayload'
add_package "$kit" Missing "BRUX Tidepoint Missing" 1.0 '' 'NoSuchSetup.exe /S'
check "second run (/S): exit code (a package failed)" "$(run_code "$kit" TidepointSetup.exe /S -log 'C:\second.log')" 1603
# Only the packages handled in this run are followed by the pause; the ones found installed not.
check "second run: paused after the handled packages only" \
    "$(tr -d '\r' <"$(drive_c)/second.log" | sed -n 's/.*\] pause of [0-9.]* s after package "\(.*\)"$/\1/p' | sort | tr '\n' '|')" \
    "BRUX Tidepoint Broken|BRUX Tidepoint Missing|"
check "second run: Count" "$(ini_value "$ini" TidepointLauncher Count)" "$count"
names=$(for n in $(seq $((count + 2))); do ini_value "$ini" $n Name; done | sort | tr '\n' '|')
check "failed packages get no entry" "$names" "$want"

# Skins that cannot be opened never stop the silent course: it installs and ends by itself.
bare="$(drive_c)/Kit without skins"
mkdir -p "$bare" && cp -r "$kit/TidepointSetup.exe" "$kit/pngio.dll" "$kit/LangFiles" "$kit/IsSupported.dll" "$kit/BruxSetup.ini" "$bare/"
add_package "$bare" Extra "BRUX Tidepoint Extra" 1.0
check "no skins (-S): exit code" "$(run_code "$bare" TidepointSetup.exe -S)" 0
check_true "no skins: the package was installed" reg_exists 'HKLM\SOFTWARE\BRUX\Tidepoint Extra\1.0' 32

# A setup that finds another installation in progress (1618): the run ends with 1618 so that the
# deployment tool retries; with another package failing besides, 1603.
busy="$(drive_c)/Kit busy"
mkdir -p "$busy" && cp -r "$kit/TidepointSetup.exe" "$kit/pngio.dll" "$kit/LangFiles" "$kit/IsSupported.dll" "$kit/BruxSetup.ini" "$busy/"
add_package "$busy" Busy "BRUX Tidepoint Busy" 1.0 'ExitCode=1618'
add_package "$busy" Fine "BRUX Tidepoint Fine" 1.0
check "a setup ends 1618: exit code" "$(run_code "$busy" TidepointSetup.exe -s)" 1618
check_true "a setup ends 1618: the other package was installed" reg_exists 'HKLM\SOFTWARE\BRUX\Tidepoint Fine\1.0' 32
add_package "$busy" Broken "BRUX Tidepoint Broken" 1.0 'Payload=NoSuchPayload'
check "a setup ends 1618, another fails: exit code" "$(run_code "$busy" TidepointSetup.exe -s)" 1603

# Silent with no package at all ends at once with 0.
empty="$(drive_c)/Empty kit"
mkdir -p "$empty" && cp -r "$kit/TidepointSetup.exe" "$kit/pngio.dll" "$kit/Resource" "$kit/LangFiles" "$empty/"
check "no package (/s): exit code" "$(run_code "$empty" TidepointSetup.exe /s)" 0
finish
