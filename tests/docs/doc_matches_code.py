#!/usr/bin/python3
"""docs/distribution.md against the code: every table marked `<!-- checked: NAME -->` is
compared with what the sources define, read or write. Prints one line per table; fails on any
difference."""
import glob
import os
import re
import struct
import sys

SRC = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
DOC = os.path.join(SRC, 'docs', 'distribution.md')
failures = []


def read(path):
    with open(os.path.join(SRC, path), encoding='utf-8') as f:
        return f.read()


def sources(*patterns):
    out = {}
    for p in patterns:
        for f in sorted(glob.glob(os.path.join(SRC, p))):
            out[os.path.relpath(f, SRC)] = open(f, encoding='utf-8').read()
    return out


def tables(text):
    """{name: [row cells]} for every table after a `checked` marker."""
    found = {}
    lines = text.splitlines()
    for i, line in enumerate(lines):
        m = re.match(r'<!-- checked: ([\w-]+) -->', line.strip())
        if not m:
            continue
        rows = []
        j = i + 1
        while j < len(lines) and not lines[j].startswith('|'):
            j += 1
        while j < len(lines) and lines[j].startswith('|'):
            cells = [c.strip() for c in lines[j].strip().strip('|').split('|')]
            if not all(re.fullmatch(r'-+', c) for c in cells):
                rows.append(cells)
            j += 1
        found[m.group(1)] = rows[1:]  # without the header
    return found


def plain(cell):
    return cell.replace('`', '').strip()


def compare(name, documented, actual):
    documented, actual = set(documented), set(actual)
    if documented == actual:
        print(f'ok   {name}: {len(actual)} entries')
        return
    for x in sorted(actual - documented):
        failures.append(f'{name}: in the code but not in the document: {x}')
    for x in sorted(documented - actual):
        failures.append(f'{name}: in the document but not in the code: {x}')


def unescape(s):
    return s.encode('utf-8').decode('unicode_escape')


CODE = sources('setup/*.h', 'setup/*.cpp', 'app/*.h', 'app/*.cpp', 'probe/*.h', 'probe/*.cpp',
               'multilang/*.h', 'multilang/*.cpp')
ALL = '\n'.join(CODE.values())


def constant(name):
    m = re.search(r'\b' + re.escape(name) + r'\s*=\s*(L"((?:[^"\\]|\\.)*)"|0x[0-9a-fA-F]+|\d+)', ALL)
    if not m:
        return None
    if m.group(2) is not None:
        return unescape(m.group(2))
    return str(int(m.group(1), 0))


def literal_or_constant(token):
    if token.startswith('L"'):
        return unescape(token[2:-1])
    return constant(token)


doc = tables(read('docs/distribution.md'))

# Constants and exit codes: the value in the document is the value in the code.
rows = [(plain(r[0]), plain(r[1])) for r in doc['constants']]
bad = [(n, v, constant(n)) for n, v in rows if constant(n) != v]
for n, v, c in bad:
    failures.append(f'constant {n}: document says {v!r}, code says {c!r}')
if not bad:
    print(f'ok   constants: {len(rows)} values')

# Exit codes: the one table of setup/ExitCodes.h, whole, in this document and in the README.
exit_codes = set(re.findall(r'^constexpr int (\w+) = (\d+);', read('setup/ExitCodes.h'), re.M))
if not exit_codes:
    failures.append('setup/ExitCodes.h: no exit codes found')
compare('exit codes (docs/distribution.md)',
        {(plain(r[1]), plain(r[0])) for r in doc['exit-codes']}, exit_codes)
readme = tables(read('README.md'))
compare('exit codes (README.md)',
        {(plain(r[1]), plain(r[0])) for r in readme.get('exit-codes', [])}, exit_codes)
# The usage text lists each of them by its name in the code.
usage = read('app/Usage.cpp')
compare('exit codes (usage text, app/Usage.cpp)',
        {n for n, _ in exit_codes if re.search(r'\{\s*' + n + r'\s*,', usage)},
        {n for n, _ in exit_codes})

# Keys read from description files.
call = re.compile(r'\b(?:ReadIniValue|ReadIniText|ReadIniString)\(\s*[^,;]+?,\s*(L"\w+"|\w+)\s*,\s*(L"\w+"|\w+)'
                  r'|\bread\(\s*(L"\w+")\s*,\s*(L"\w+")\s*\)')
read_keys = set()
for path, text in CODE.items():
    if not path.startswith(('setup/', 'probe/', 'app/')):
        continue
    for m in call.finditer(text):
        a, b = (m.group(1), m.group(2)) if m.group(1) else (m.group(3), m.group(4))
        if (a, b) == ('section', 'key'):
            continue  # the reading helpers themselves
        section, key = literal_or_constant(a), literal_or_constant(b)
        if section is None or key is None:
            failures.append(f'{path}: cannot resolve {m.group(0)}')
            continue
        read_keys.add((section.lower(), key.lower()))
for path, text in CODE.items():
    if path.startswith('multilang/'):
        for m in re.finditer(r'GetPrivateProfileStringW\(\s*L"(\w+)"\s*,\s*L"(\w+)"', text):
            read_keys.add((m.group(1).lower(), m.group(2).lower()))
documented = set()
for r in doc['installer-keys'] + doc['package-keys'] + doc['language-ini']:
    if 'not read by the installer' in r[2]:
        continue
    documented.add((plain(r[0]).lower(), plain(r[1]).lower()))
compare('keys read from description files and Language.ini', documented, read_keys)

# What the run writes.
def writes(path, pattern, shape):
    out = set()
    for m in re.finditer(pattern, read(path)):
        out.add(shape(m))
    return out


def number_key(token):
    return unescape(token[2:-1]) if token.startswith('L"') else '1, 2, ...'


def section_of(token):
    return unescape(token[2:-1]) if token.startswith('L"') else '<n>'


ini_write = r'(?:WriteIniValue|WriteIniStep)\(\s*\w+\s*,\s*(L"\w+"|[\w.()]+)\s*,\s*(L"\w+"|[\w.() +]+?)\s*,'
# Several keys of one section at once: WriteIniKeys(file, section, {{L"Key", value}, ...}).
ini_keys = r'WriteIniKeys\(\s*\w+\s*,\s*(L"\w+"|[\w.()]+)\s*,\s*\{(.*?)\}\s*\)'


def key_writes(path):
    out = set()
    for m in re.finditer(ini_keys, read(path), re.S):
        for key in re.findall(r'\{\s*(L"\w+")\s*,', m.group(2)):
            out.add((section_of(m.group(1)), number_key(key)))
    return out


compare('launcher INI',
        {(plain(r[0]), plain(r[1])) for r in doc['launcher-ini']},
        writes('setup/PackageDone.cpp', ini_write, lambda m: (section_of(m.group(1)), number_key(m.group(2))))
        | key_writes('setup/PackageDone.cpp'))
compare('setup-info INI',
        {(plain(r[0]), plain(r[1])) for r in doc['setupinfo-ini']},
        writes('setup/LauncherDeployment.cpp', ini_write,
               lambda m: (section_of(m.group(1)), number_key(m.group(2)))))
compare('Uninstall entry values', {plain(r[0]) for r in doc['uninstall-values']},
        writes('setup/LauncherDeployment.cpp', r'SetStringValue\(\s*\w+\s*,\s*L"(\w+)"', lambda m: m.group(1)))

# Probe exports: what the library exports and what the engine looks up.
def_exports = set(re.findall(r'^\s+(\w+)', read('probe/IsSupported.def').split('EXPORTS', 1)[1], re.M))
looked_up = set()
for path in ('setup/Catalogue.cpp', 'setup/Registration.cpp'):
    looked_up |= set(re.findall(r'GetProcAddress\(\s*\w+\s*,\s*"(\w+)"', read(path)))
looked_up -= {'GetNativeSystemInfo'}
documented = {plain(r[0]) for r in doc['probe-exports']}
compare('probe exports (IsSupported.def)', documented, def_exports)
compare('probe exports (looked up by the engine)', documented, looked_up)

# Skins: the committed files with their sizes, and the list -check verifies.
def png_size(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    w, h = struct.unpack('>II', head[16:24])
    return f'{w}×{h}'

skin_root = os.path.join(SRC, 'kit', 'skins', 'Resource')
committed = set()
scaled = {}  # percent: {(100 % name, size)}
for here, _, files in os.walk(skin_root):
    for name in files:
        if name.lower().endswith('.png'):
            full = os.path.join(here, name)
            rel = 'Resource\\' + os.path.relpath(full, skin_root).replace(os.sep, '\\')
            m = re.fullmatch(r'(.*)@(\d+)(\.png)', rel, re.I)
            if m:
                scaled.setdefault(int(m.group(2)), set()).add((m.group(1) + m.group(3), png_size(full)))
            else:
                committed.add((rel, png_size(full)))
compare('skins (committed files and sizes)', {(plain(r[0]), plain(r[1])) for r in doc['skins']}, committed)

# Scaled skins: the scales and suffixes the loader knows, and those the demo kit ships: a file
# for every skin at each, its size the 100 % size times the scale, rounded half up.
known = [int(p) for p in re.search(r'SHIPPED_PERCENTS\[\] = \{([\d, ]+)\}',
                                   read('imaging/SkinScale.h')).group(1).split(',')]
compare('skin scales (SkinScale::SHIPPED_PERCENTS)',
        {(plain(r[0]), plain(r[1])) for r in doc['skin-scales']},
        {(f'{p} %', f'<name>@{p}.png') for p in known})
def times(size, percent):
    w, h = (int(v) for v in size.split('×'))
    return f'{(w * percent + 50) // 100}×{(h * percent + 50) // 100}'
shipped = {int(plain(r[0]).split()[0]) for r in doc['skin-scales'] if plain(r[2]) == 'yes'}
compare('skin scales the demo kit ships', shipped, set(scaled))
for percent in sorted(shipped):
    compare(f'skins at {percent} % (committed files and sizes)', scaled.get(percent, set()),
            {(name, times(size, percent)) for name, size in committed})

# Findings of -check: names and kinds as the code has them, and every problem provoked by the test.
code_kinds = set(re.findall(r'\{L"([a-z0-9-]+)", (true|false)\}', read('app/DistributionCheck.cpp')))
code_kinds = {(n, 'problem' if p == 'true' else 'note') for n, p in code_kinds}
compare('check findings', {(plain(r[0]), plain(r[1])) for r in doc['findings']}, code_kinds)
provoked = set(re.findall(r'\|([a-z0-9-]+)[ |]', read('tests/check/check.sh')))
unprovoked = [n for n, kind in sorted(code_kinds) if kind == 'problem' and n not in provoked]
for n in unprovoked:
    failures.append(f'check finding {n}: no case of tests/check/check.sh provokes it')
if not unprovoked:
    print(f'ok   check problems provoked by the check test: {len([k for k in code_kinds if k[1] == "problem"])}')

if failures:
    print('\n'.join('FAIL ' + f for f in failures))
    sys.exit(1)
print('all checks passed')
