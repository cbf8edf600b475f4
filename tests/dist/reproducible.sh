#!/usr/bin/env bash
# Builds the release archives twice: from this build tree, and from a copy of the sources in
# another folder built into a fresh tree of its own (only the targets the archives need).
# The archives must be byte-identical.
set -u
FAILS=0
check_true() { local d=$1; shift; if "$@"; then echo "ok   $d"; else echo "FAIL $d"; FAILS=$((FAILS + 1)); fi; }
work=$(mktemp -d /tmp/tidepoint-repro.XXXXXX)
trap 'rm -rf "$work"' EXIT
epoch=1700000000
dist() { /usr/bin/python3 "$TP_SOURCE_DIR/tools/dist.py" "$1" "$2" --epoch "$3" >/dev/null; }

dist "$TP_BUILD_DIR" "$work/first" $epoch || exit 1

# The sources as they are (committed or not), in a folder of another name and depth.
src="$work/a folder/elsewhere/src"
mkdir -p "$src"
if git -C "$TP_SOURCE_DIR" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$TP_SOURCE_DIR" && git ls-files -z --cached --others --exclude-standard |
        tar -cf - --null -T -) | tar -xf - -C "$src"
else
    (cd "$TP_SOURCE_DIR" && tar -cf - --exclude=./build .) | tar -xf - -C "$src"
fi
werror=$(grep -s '^TP_WERROR:' "$TP_BUILD_DIR/CMakeCache.txt" | cut -d= -f2)
cmake -S "$src" -B "$work/build2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTP_WERROR="${werror:-OFF}" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build2" --target kit -j 2 >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; exit 1; }
dist "$work/build2" "$work/second" $epoch || exit 1

for f in $(cd "$work/first" && ls); do
    check_true "$f identical from both builds" cmp "$work/first/$f" "$work/second/$f"
done
check_true "SHA256SUMS lists both archives" test "$(wc -l <"$work/first/SHA256SUMS")" -eq 2
check_true "SHA256SUMS matches the archives" bash -c "cd '$work/first' && sha256sum --quiet -c SHA256SUMS"

# What makes them so: entry times are the epoch, PE headers carry no link time.
/usr/bin/python3 - "$work/first" $epoch <<'PY' || FAILS=$((FAILS + 1))
import glob, struct, sys, zipfile, datetime
folder, epoch = sys.argv[1], int(sys.argv[2])
t = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)
want = (t.year, t.month, t.day, t.hour, t.minute, t.second - t.second % 2)
bad = 0
for path in sorted(glob.glob(folder + '/*.zip')):
    z = zipfile.ZipFile(path)
    names = z.namelist()
    if names != sorted(names):
        print('FAIL entries not in sorted order:', path); bad += 1
    for i in z.infolist():
        if i.date_time != want:
            print('FAIL entry time', i.filename, i.date_time); bad += 1; break
    for i in z.infolist():
        if i.filename.lower().endswith(('.exe', '.dll', '.sys')):
            d = z.read(i)
            pe = struct.unpack_from('<I', d, 0x3c)[0]
            stamp = struct.unpack_from('<I', d, pe + 8)[0]
            if d[pe:pe + 4] != b'PE\0\0' or stamp != 0:
                print('FAIL PE time stamp', i.filename, hex(stamp)); bad += 1
    print('ok   entry order, times and PE time stamps of', path.rsplit('/', 1)[1])
sys.exit(1 if bad else 0)
PY

# The release holds no package folder; the demo archive holds the release and the packages.
/usr/bin/python3 - "$work/first" <<'PY' || FAILS=$((FAILS + 1))
import glob, sys, zipfile
folder = sys.argv[1]
rel, = [p for p in glob.glob(folder + '/*.zip') if not p.endswith('-demo.zip')]
demo, = glob.glob(folder + '/*-demo.zip')
r = [n.split('/', 1)[1] for n in zipfile.ZipFile(rel).namelist()]
d = [n.split('/', 1)[1] for n in zipfile.ZipFile(demo).namelist()]
need = ['TidepointSetup.exe', 'pngio.dll', 'IsSupported.dll', 'BruxSetup.ini',
        'LangFiles/BrMultiLang.dll', 'Driver/TidepointFilter.sys', 'Resource/Background/background.png']
bad = [n for n in need if n not in r]
packages = sorted({n.split('/')[0] for n in d if n.count('/') == 1 and n.lower().endswith('/bruxsetup.ini')})
bad += [p for p in packages if any(n.startswith(p + '/') for n in r)]
bad += [n for n in r if n not in d]
if len(packages) < 2 or bad:
    print('FAIL archive contents', packages, bad); sys.exit(1)
print('ok   release without the packages', ', '.join(packages), '; demo archive holds them')
PY

# Another epoch gives other archives: the time really comes from the epoch.
dist "$TP_BUILD_DIR" "$work/third" $((epoch + 86400)) || exit 1
check_true "another epoch changes the archive" bash -c "! cmp -s '$work/first/SHA256SUMS' '$work/third/SHA256SUMS'"

[ "$FAILS" -eq 0 ] && { echo "all checks passed"; exit 0; }
echo "$FAILS checks failed"; exit 1
