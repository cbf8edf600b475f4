#!/usr/bin/env bash
# The files the real installer opens in its distribution folder, seen through Wine's file
# tracing while it starts on the demo kit without packages and shows its window (German, so a
# catalogue is read), are exactly those that docs/distribution.md lists.
source "$TP_SOURCE_DIR/tests/e2e/lib.sh"
own_display
fresh_prefix docfiles
kit="$(drive_c)/Doc Kit"
mkdir -p "$kit"
for f in "$TP_KIT_DIR"/*; do
    [ -f "$f/BruxSetup.ini" ] || cp -r "$f" "$kit/"
done
printf '[Language]\r\nName=de\r\n' >"$kit/LangFiles/Language.ini"
trace="$WINEPREFIX/trace.log"
(cd "$kit" && WINEDEBUG=trace+file exec wine TidepointSetup.exe </dev/null >/dev/null 2>"$trace") &
run=$!
# The main window shows, then the restart prompt is built: wait until no more files are opened.
timeout 90 xdotool search --sync --name '^Install Tidepoint Software$' >/dev/null
last=-1
for _ in $(seq 60); do
    n=$(grep -c 'NtCreateFile' "$trace")
    [ "$n" = "$last" ] && break
    last=$n
    sleep 1
done
wineserver -k
wait "$run"
check_true "the start traced its file opens" grep -q 'NtCreateFile' "$trace"
result=$(/usr/bin/python3 - "$trace" "$kit" "$TP_SOURCE_DIR/docs/distribution.md" <<'PY'
import os, re, sys
trace, kit, doc = sys.argv[1:4]
opened = set()
for m in re.finditer(r'name=L"\\\\\?\?\\\\C:\\\\Doc Kit\\\\([^"]+)"', open(trace, errors='replace').read()):
    rel = m.group(1).replace('\\\\', '\\')
    if os.path.isfile(os.path.join(kit, rel.replace('\\', '/'))) and rel != 'TidepointSetup.exe':
        opened.add(rel)
text = open(doc, encoding='utf-8').read()
documented = set()
for name in ('top-files', 'skins'):
    block = text.split('<!-- checked: ' + name + ' -->', 1)[1].split('\n\n', 1)[0]
    for line in block.splitlines()[3:]:
        cell = line.strip('|').split('|')[0].strip().strip('`')
        documented.add(cell.replace('<tag>', 'de'))
for x in sorted(opened - documented):
    print('opened but not documented:', x)
for x in sorted(documented - opened):
    print('documented but not opened:', x)
print('compared', len(opened), 'opened files:', ', '.join(sorted(x for x in opened if not x.startswith('Resource'))))
PY
)
echo "$result"
check_true "the trace names the kit's files" grep -q 'compared [3-9][0-9] opened' <<<"$result"
check "files opened that the document does not list, or listed and not opened" \
    "$(grep -c 'documented' <<<"$result")" 0
finish
