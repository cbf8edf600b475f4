#!/usr/bin/env bash
# Probes that end the process while the installer asks them (ExitProcess(0) in IsSupported or
# while loading, abort, a C++ exception out of IsSupported): the silent course ends with 1603 and
# its log's last line names the library and the step; the window course says so in a message,
# then ends with 1603, and so it does for a probe that crashes. Setup commands are logged as the description file has them, so a secret
# in an environment variable reaches the setup but not the log.
source "$(dirname "$0")/lib.sh"
own_display
fresh_prefix hostile
FIX=$TP_BUILD_DIR/tests/setup/fixtures
last_line() { tail -n1 "$1" | tr -d '\r' | cut -d' ' -f4-; }

for c in "exit IsSupported" "abort IsSupported" "throw IsSupported" "loadexit loading it"; do
    set -- $c
    probe=$1; shift; step="$*"
    kit=$(copy_kit "Hostile $probe")
    add_package "$kit" Hostile "BRUX Tidepoint Hostile" 1.0
    cp "$FIX/tp_probe_$probe.dll" "$kit/Hostile/IsSupported.dll"
    check "$probe: exit code" "$(run_code "$kit" TidepointSetup.exe -s -log "C:\\hostile-$probe.log")" 1603
    log="$(drive_c)/hostile-$probe.log"
    check "$probe: the last line names the library and the step" "$(last_line "$log")" \
        "library call: the process or its thread ended inside $step of C:\\Hostile $probe\\\\Hostile\\IsSupported.dll, which never returned: the installation cannot go on"
    check_true "$probe: nothing was installed" test ! -e "$(pf32)/BRUX/Tidepoint/TidepointLauncher.exe"
    rm -rf "$kit"
done

# The window course: the message names the library; closing it ends the installer with 1603.
# window_case PROBE LAST-LINE-REGEX: a probe that ends the process (exit) or crashes in it
# (nullwrite); the log's last line is the library-call line or the crash line.
window_case() {
    local probe=$1 last=$2 kit codefile runner text title="Install Tidepoint Software"
    kit=$(copy_kit "Hostile window $probe")
    add_package "$kit" Hostile "BRUX Tidepoint Hostile" 1.0
    cp "$FIX/tp_probe_$probe.dll" "$kit/Hostile/IsSupported.dll"
    exitcode_program
    codefile=$(mktemp)
    (cd "$kit" && timeout 240 wine 'C:\exitcode.exe' TidepointSetup.exe -log "C:\\hostile-window-$probe.log" </dev/null 2>/dev/null | tr -d '\r' >"$codefile") &
    runner=$!
    check_true "window ($probe): a message is shown" wait_window "$title" 60
    text=$(poke text "$title")
    check_true "window ($probe): it says the installation cannot go on [$text]" \
        grep -q -F 'The installation cannot go on: a library of the distribution ended the installer.' <<<"$text"
    check_true "window ($probe): it names the library" grep -q -F "C:\\Hostile window $probe\\\\Hostile\\IsSupported.dll" <<<"$text"
    check_true "window ($probe): the main window is not shown" test "$(grep -c -x 'Install' <<<"$text")" = 0
    poke close "$title" >/dev/null
    check_true "window ($probe): the installer ends once the message is closed" wait_gone "$runner" 60
    check "window ($probe): exit code" "$(cat "$codefile")" 1603
    text=$(last_line "$(drive_c)/hostile-window-$probe.log")
    check_true "window ($probe): the last line names the library [$text]" grep -q -E "$last" <<<"$text"
    rm -f "$codefile"
}
window_case exit '^library call: the process or its thread ended inside IsSupported of C:\\Hostile window exit\\\\Hostile\\IsSupported\.dll, which never returned'
window_case nullwrite '^crash: exception 0xC0000005 at 0x[0-9A-F]{8} in C:\\Hostile window nullwrite\\Hostile\\IsSupported\.dll \+0x[0-9A-F]+$'

# A secret in an environment variable of the setup's arguments reaches the setup, not the log.
kit=$(copy_kit "Secret kit")
add_package "$kit" Secret "BRUX Tidepoint Secret" 1.0 '' 'tp_fake_setup.exe /S /PASSWORD=%TP_SVC_PWD%'
cp "$FIX/tp_fake_setup.exe" "$kit/Secret/"
export TP_SVC_PWD=hunter-4711
check "secret: exit code" "$(run_code "$kit" TidepointSetup.exe -s -log 'C:\secret.log')" 0
unset TP_SVC_PWD
received=$(iconv -f UTF-16LE -t UTF-8 "$kit/Secret/received.txt" 2>/dev/null)
check_true "secret: the setup received the expanded value [$received]" grep -q -F '/PASSWORD=hunter-4711' <<<"$received"
check "secret: the value is nowhere in the log" "$(grep -a -c 'hunter-4711' "$(drive_c)/secret.log")" 0
check_true "secret: the log gives the command as written" grep -a -q -F 'Secret\tp_fake_setup.exe" /S /PASSWORD=%TP_SVC_PWD%' "$(drive_c)/secret.log"
finish
