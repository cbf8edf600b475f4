#!/usr/bin/env bash
# TidepointSetup.exe -check on the demo kit (clean: exit 0, every package accounted for, nothing
# written but the log, no window needed) and on a table of broken copies (exit 1, each with the
# finding it must report).
source "$TP_SOURCE_DIR/tests/e2e/lib.sh"
fresh_prefix check
# No display at all: the check must not need a window.
unset DISPLAY
FIX=$TP_BUILD_DIR/tests/check/fixtures
logs="$(drive_c)/logs"
mkdir -p "$logs"

# set_ini FILE SECTION KEY VALUE [utf16|utf8|cp1252]: sets one key, writing the file in the
# given encoding (default: the one it has).
set_ini() {
    python3 - "$@" <<'PY'
import sys, codecs
path, section, key, value = sys.argv[1:5]
raw = open(path, 'rb').read()
utf16 = raw[:2] == codecs.BOM_UTF16_LE
text = raw.decode('utf-16') if utf16 else raw.decode('cp1252')
enc = sys.argv[5] if len(sys.argv) > 5 else ('utf16' if utf16 else 'cp1252')
lines, cur, done, out = text.splitlines(), None, False, []
for line in lines:
    s = line.strip()
    if s.startswith('[') and s.endswith(']'):
        if cur == section.lower() and not done:
            out.append(key + '=' + value); done = True
        cur = s[1:-1].lower()
    elif cur == section.lower() and '=' in s and s.split('=', 1)[0].strip().lower() == key.lower():
        out.append(key + '=' + value); done = True; continue
    out.append(line)
if not done:
    if cur != section.lower():
        out.append('[' + section + ']')
    out.append(key + '=' + value)
body = '\r\n'.join(out) + '\r\n'
# Only the encoding asked for: text outside cp1252 must not fail the others.
data = (codecs.BOM_UTF16_LE + body.encode('utf-16-le') if enc == 'utf16' else
        body.encode('utf-8' if enc == 'utf8' else 'cp1252'))
open(path, 'wb').write(data)
PY
}

# run_check KIT NAME: runs the check in KIT with its log at logs\NAME.log; prints the exit code.
run_check() {
    rm -f "$logs/$2.log"
    run_code "$1" TidepointSetup.exe -check -log "C:\\logs\\$2.log"
}
problems() { grep -a -o 'check: problem [a-z0-9-]* [^:]*' "$logs/$1.log" | sed 's/^check: problem //' | tr -d '\r'; }

# The clean demo kit.
kit=$(copy_kit "Check Kit")
# What the check must leave alone (the prepared prefix may hold a driver service from other tests).
keys() {
    local k
    for k in 'HKLM\Software\BRUX' 'HKLM\System\CurrentControlSet\Services\TidepointFilter' \
        'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'; do
        wine reg query "$k" /s </dev/null 2>/dev/null | tr -d '\r'
    done
}
wine sc delete TidepointFilter </dev/null >/dev/null 2>&1
driver="$(drive_c)/windows/system32/drivers/TidepointFilter.sys"
rm -f "$driver"
before=$(keys)
marker="$(drive_c)/marker"; touch "$marker"; sleep 1
check "demo kit: exit code" "$(run_check "$kit" clean)" 0
log="$logs/clean.log"
check "demo kit: no problem reported" "$(problems clean | wc -l)" 0
check "demo kit: four packages taken" "$(grep -a -c 'check: note package-taken' "$log")" 4
check_true "demo kit: Mobile left out because its probe refuses" grep -a -q 'check: note package-left-out Mobile: its probe says' "$log"
check_true "demo kit: Resource is not a package" grep -a -q 'check: note no-description Resource:' "$log"
check "demo kit: the Viewer's command and installed test" \
    "$(grep -a -o 'package-taken Viewer: .*' "$log" | tr -d '\r')" \
    'package-taken Viewer: "BRUX Tidepoint Viewer" 1.0, C:\Check Kit\\Viewer\PackageSetup.exe /S; installed test HKLM\SOFTWARE\BRUX\Tidepoint Viewer\1.0: not installed'
check_true "demo kit: the non-ASCII package name reaches the log" grep -a -q 'BRUX Tidepoint Éditeur' "$log"
check_true "demo kit: the driver step is noted as not tried" grep -a -q 'check: note driver-step-untried IsSupported.dll: ' "$log"
check_true "demo kit: the result line" grep -a -q 'check: result: 0 problems, .* exit code 0' "$log"
check "demo kit: nothing written but the log" \
    "$(cd "$(drive_c)" && find . -newer "$marker" -type f ! -path './logs/*' ! -name exitcode.exe | sort | tr '\n' ' ')" ""
check_true "demo kit: no install folder" test ! -e "$(pf32)/BRUX"
check_true "demo kit: no registry key written (product keys, driver service, Uninstall)" test "$(keys)" = "$before"
check_true "demo kit: no driver copied" test ! -e "$driver"

# add_suitable KIT N: N more packages (copies of Viewer) whose probe says yes.
add_suitable() {
    local i
    for i in $(seq "$2"); do
        add_package "$1" "Extra$i" "BRUX Tidepoint Extra $i" 1.0
    done
}
long=$(printf 'x%.0s' $(seq 600))
# case NAME EXPECTED-PROBLEM MUTATION: EXPECTED-PROBLEM is "<finding> <where>".
cases=(
    "probe missing|probe-missing Viewer|rm \"\$kit/Viewer/IsSupported.dll\""
    "probe without its export|probe-no-export Viewer|cp \"$FIX/tp_badprobe_noexport.dll\" \"\$kit/Viewer/IsSupported.dll\""
    "probe that is no library|probe-not-loaded Viewer|echo 'not a library' >\"\$kit/Viewer/IsSupported.dll\""
    "probe that crashes|probe-crashed Viewer|cp \"$FIX/tp_badprobe_crash.dll\" \"\$kit/Viewer/IsSupported.dll\""
    "probe that throws|probe-crashed Viewer|cp \"$FIX/tp_badprobe_throw.dll\" \"\$kit/Viewer/IsSupported.dll\""
    "probe that overflows its stack|probe-crashed Viewer|cp \"$FIX/tp_badprobe_overflow.dll\" \"\$kit/Viewer/IsSupported.dll\""
    "probe that hangs|probe-hung Viewer|cp \"$FIX/tp_badprobe_hang.dll\" \"\$kit/Viewer/IsSupported.dll\""
    "requirement our probe cannot read|requirement-bad Viewer|set_ini \"\$kit/Viewer/BruxSetup.ini\" SupportRequirements MinWindowsVersion ten"
    "SilentInstallRun without .exe|setup-no-exe Viewer|set_ini \"\$kit/Viewer/BruxSetup.ini\" InstallInfo SilentInstallRun 'PackageSetup /S'"
    "SilentInstallRun naming a missing setup|setup-missing Viewer|set_ini \"\$kit/Viewer/BruxSetup.ini\" InstallInfo SilentInstallRun 'Missing.exe /S'"
    "over-long name, cut|value-cut Viewer|set_ini \"\$kit/Viewer/BruxSetup.ini\" Software name '$long'"
    "launcher link too long|value-too-long Viewer|set_ini \"\$kit/Viewer/BruxSetup.ini\" LauncherInfo Path '${long:0:500}'"
    "installed test without a path|installed-test-unusable Viewer|set_ini \"\$kit/Viewer/BruxSetup.ini\" InstallInfo Version1RegistryPath ''"
    "non-ASCII description in UTF-8|not-utf16 Editor\\BruxSetup.ini|set_ini \"\$kit/Editor/BruxSetup.ini\" Software version 1.2 utf8"
    "non-ASCII description in ANSI|not-utf16 Editor\\BruxSetup.ini|set_ini \"\$kit/Editor/BruxSetup.ini\" Software version 1.2 cp1252"
    "an eleventh package|catalogue-full|add_suitable \"\$kit\" 7"
    "two folders claim the launcher|launcher-twice|cp -r \"\$kit/Launcher\" \"\$kit/Launcher2\""
    "launcher without its uninstaller|launcher-incomplete Launcher|rm \"\$kit/Launcher/UninstallLauncher.exe\""
    "missing skin|skin-missing Resource\\Button\\x_o.png|rm \"\$kit/Resource/Button/x_o.png\""
    "truncated skin|skin-bad Resource\\Background\\background.png|truncate -s 100 \"\$kit/Resource/Background/background.png\""
    "skin that is no picture|skin-bad Resource\\Dialog\\Button\\button_n.png|echo 'not a picture' >\"\$kit/Resource/Dialog/Button/button_n.png\""
    "no PNG library|png-library-bad pngio.dll|rm \"\$kit/pngio.dll\""
    "catalogue that does not load|language-catalogue-bad LangFiles\\de.mo|head -c 40 /dev/urandom >\"\$kit/LangFiles/de.mo\""
    "no language library|language-library-bad LangFiles\\BrMultiLang.dll|rm \"\$kit/LangFiles/BrMultiLang.dll\""
    "no installer description|installer-description-missing BruxSetup.ini|rm \"\$kit/BruxSetup.ini\""
    "installer version with a backslash|installer-version-bad BruxSetup.ini|set_ini \"\$kit/BruxSetup.ini\" Software version '1\\0'"
    "driver file outside the folder|driver-service-bad BruxSetup.ini|set_ini \"\$kit/BruxSetup.ini\" DriverService DriverFile '..\\x.sys'"
    "driver file missing|driver-service-bad Driver\\TidepointFilter.sys|rm \"\$kit/Driver/TidepointFilter.sys\""
    "SilentInstallRun with its program in quotes|setup-quoted Viewer|set_ini \"\$kit/Viewer/BruxSetup.ini\" InstallInfo SilentInstallRun '\"PackageSetup.exe\" /S'"
    "background too small for its buttons|skin-too-small Resource\\Background\\background.png|convert -size 300x200 xc:'#3060a0' \"\$kit/Resource/Background/background.png\""
    "fullwidth digits in the minimum version|requirement-bad Viewer|set_ini \"\$kit/Viewer/BruxSetup.ini\" SupportRequirements MinWindowsVersion '１０.0' utf16"
    "Arabic-Indic digits in the minimum version|requirement-bad Viewer|set_ini \"\$kit/Viewer/BruxSetup.ini\" SupportRequirements MinWindowsVersion '١٠.0' utf16"
    "scaled skin not its scale's size|skin-scaled-size Resource\\Button\\button_n@150.png|convert -size 214x45 xc:'#3060a0' \"\$kit/Resource/Button/button_n@150.png\""
    "scaled skin of a scale the kit lacks, too small|skin-scaled-size Resource\\Button\\x_n@125.png|convert -size 28x20 xc:'#3060a0' \"\$kit/Resource/Button/x_n@125.png\""
    "scaled skin cut short|skin-scaled-bad Resource\\Dialog\\Background\\background@200.png|truncate -s 100 \"\$kit/Resource/Dialog/Background/background@200.png\""
    "setup that is no program|setup-not-program Viewer|echo 'not a program' >\"\$kit/Viewer/PackageSetup.exe\""
    "setup that is a library|setup-not-program Viewer|cp \"$FIX/tp_badprobe_hang.dll\" \"\$kit/Viewer/PackageSetup.exe\""
    "installed test in another hive|installed-test-hive Viewer|set_ini \"\$kit/Viewer/BruxSetup.ini\" InstallInfo Version1RegistryPath 'HKEY_CURRENT_USER\\SOFTWARE\\BRUX\\Tidepoint Viewer'"
    "language setting longer than the library reads|language-setting-ignored LangFiles\\Language.ini|printf '[Language]\\r\\nName=de-%s\\r\\n' '${long:0:70}' >\"\$kit/LangFiles/Language.ini\""
)
if [ "$KIND" = win32 ]; then
    # The 32-bit prefix: the child-process cases and one of each other kind.
    cases=("${cases[0]}" "${cases[3]}" "${cases[5]}" "${cases[9]}" "${cases[13]}" "${cases[15]}" "${cases[19]}" "${cases[28]}" "${cases[29]}" "${cases[34]}")
fi
i=0
for c in "${cases[@]}"; do
    IFS='|' read -r name want mutation <<<"$c"
    i=$((i + 1))
    kit=$(copy_kit "Broken $i")
    eval "$mutation"
    code=$(run_check "$kit" "case$i")
    got=$(problems "case$i")
    if [ "$code" = 1 ] && grep -q -F "$want" <<<"$got"; then
        printf 'ok   %s: exit 1, %s\n' "$name" "$want"
    else
        printf 'FAIL %s: exit [%s], wanted [%s] among:\n%s\n' "$name" "$code" "$want" "$got"
        FAILS=$((FAILS + 1))
    fi
    rm -rf "$kit"
done

# pad FILE MEGABYTES: comment lines appended until the file holds that many megabytes, in its
# own encoding.
pad() {
    python3 - "$1" "$2" <<'PY'
import sys, codecs
path, mb = sys.argv[1], int(sys.argv[2])
raw = open(path, 'rb').read()
utf16 = raw[:2] == codecs.BOM_UTF16_LE
line = (';' + 'x' * 1020 + '\r\n').encode('utf-16-le' if utf16 else 'ascii')
with open(path, 'ab') as f:
    for _ in range(mb * 1024 * 1024 // len(line) + 1):
        f.write(line)
PY
}
# Large description files are read whole, as a run reads them.
kit=$(copy_kit "Large Kit")
pad "$kit/BruxSetup.ini" 50
set_ini "$kit/Editor/BruxSetup.ini" Software version 1.2 cp1252
pad "$kit/Editor/BruxSetup.ini" 17
check "large files: exit code (the ANSI description)" "$(run_check "$kit" large)" 1
check "large files: the 50 MB installer description is read" "$(problems large | grep -c '^installer-')" 0
check_true "large files: the 17 MB ANSI description is not UTF-16" grep -q -F 'not-utf16 Editor\BruxSetup.ini' <<<"$(problems large)"
rm -rf "$kit"

# A probe that answers after 12 s is within a run's limit: its package is taken.
kit=$(copy_kit "Slow Kit")
cp "$FIX/tp_badprobe_slow.dll" "$kit/Viewer/IsSupported.dll"
check "slow probe: exit code" "$(run_check "$kit" slow)" 0
check_true "slow probe: its package is taken" grep -a -q 'check: note package-taken Viewer: ' "$logs/slow.log"

# Thirteen suitable packages: the three a run leaves out are named, never the launcher.
kit=$(copy_kit "Full Kit")
add_suitable "$kit" 9
check "thirteen packages: exit code" "$(run_check "$kit" full)" 1
check "thirteen packages: three left out" "$(problems full | grep -c '^catalogue-full ')" 3
check "thirteen packages: the launcher is kept" "$(problems full | grep -c '^catalogue-full Launcher')" 0
rm -rf "$kit"

# A number with digits other than ASCII 0-9: the finding names the digit.
kit=$(copy_kit "Digits Kit")
set_ini "$kit/Viewer/BruxSetup.ini" SupportRequirements MinWindowsVersion '6.¹' utf16
check "superscript digit: exit code" "$(run_check "$kit" digits)" 1
check_true "superscript digit: the finding names the digit" grep -a -q -F 'MinWindowsVersion "6.¹" holds "¹" (U+00B9), a digit other than ASCII 0-9' "$logs/digits.log"
rm -rf "$kit"

# Notes alone leave the exit code 0.
kit=$(copy_kit "Notes Kit")
rm -rf "$kit/Launcher"
printf '[Language]\r\nName=xx\r\n' >"$kit/LangFiles/Language.ini"
check "notes only: exit code" "$(run_check "$kit" notes)" 0
check_true "notes only: no launcher noted" grep -a -q 'check: note launcher-missing' "$logs/notes.log"
check_true "notes only: the language without a catalogue noted" grep -a -q 'check: note language-not-shipped' "$logs/notes.log"
finish
