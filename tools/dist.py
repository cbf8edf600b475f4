#!/usr/bin/python3
"""Release archives from a built tree's kit manifest.

    dist.py BUILD OUT --epoch SECONDS [--sign CERT.pfx [--pass-file FILE] [--timestamp URL]]

Writes OUT/TidepointSetup-<version>.zip (the distribution folder without package folders),
OUT/TidepointSetup-<version>-demo.zip (with the demo packages) and OUT/SHA256SUMS. The archives
depend only on the manifest's files and the epoch: entries in a fixed order, every entry dated
by the epoch, fixed attributes and compression. With --sign every PE file is signed with
Authenticode first (osslsigncode), its signing time set to the epoch; without --timestamp the
signature carries no time stamp.
"""
import argparse
import datetime
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

PE_SUFFIXES = ('.exe', '.dll', '.sys')


def read_manifest(build):
    """(version, {archive path: source path}) from BUILD/kit-manifest.txt."""
    version = None
    entries = {}

    def put(dest, source):
        dest = dest.replace('\\', '/')
        if dest.startswith('./'):
            dest = dest[2:]
        if dest in entries and entries[dest] != source:
            sys.exit(f'dist: two sources for {dest}: {entries[dest]} and {source}')
        entries[dest] = source

    with open(os.path.join(build, 'kit-manifest.txt'), encoding='utf-8') as f:
        for line in f:
            parts = line.rstrip('\n').split('\t')
            if parts[0] == 'version':
                version = parts[1]
            elif parts[0] == 'file':
                source, dest = parts[1], parts[2]
                folder = '' if dest == '.' else dest.strip('/') + '/'
                put(folder + os.path.basename(source), source)
            elif parts[0] == 'dir':
                root, dest = parts[1], parts[2]
                folder = '' if dest == '.' else dest.strip('/') + '/'
                for here, dirs, files in os.walk(root):
                    dirs.sort()
                    rel = os.path.relpath(here, root)
                    rel = '' if rel == '.' else rel.replace(os.sep, '/') + '/'
                    for name in sorted(files):
                        put(folder + rel + name, os.path.join(here, name))
    if not version or not entries:
        sys.exit('dist: the kit manifest is empty; build the kit target first')
    return version, entries


def package_folders(paths):
    """Top-level folders holding a BruxSetup.ini: what the installer takes as packages."""
    folders = set()
    for p in paths:
        parts = p.split('/')
        if len(parts) == 2 and parts[1].lower() == 'bruxsetup.ini':
            folders.add(parts[0])
    return folders


def sign(path, cert, password_file, timestamp, epoch):
    out = path + '.signed'
    cmd = ['osslsigncode', 'sign', '-pkcs12', cert, '-h', 'sha256', '-n', 'Tidepoint Setup',
           '-time', str(epoch), '-in', path, '-out', out]
    if password_file:
        cmd[4:4] = ['-readpass', password_file]
    if timestamp:
        cmd[4:4] = ['-ts', timestamp]
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0:
        sys.exit(f'dist: signing {path} failed:\n{r.stdout}')
    os.replace(out, path)


def zip_time(epoch):
    t = datetime.datetime.fromtimestamp(max(epoch, 315532800), datetime.timezone.utc)
    return (t.year, t.month, t.day, t.hour, t.minute, t.second)


def write_zip(target, root, files, stage, epoch):
    """files: archive paths below stage, written below the folder root/ in sorted order."""
    names = set()
    for p in files:
        parts = p.split('/')
        for i in range(1, len(parts)):
            names.add('/'.join(parts[:i]) + '/')
        names.add(p)
    when = zip_time(epoch)
    tmp = target + '.tmp'
    with zipfile.ZipFile(tmp, 'w') as z:
        for name in [''] + sorted(names):
            info = zipfile.ZipInfo(root + '/' + name, when)
            info.create_system = 3
            if name == '' or name.endswith('/'):
                info.external_attr = (0o40755 << 16) | 0x10
                z.writestr(info, b'')
            else:
                info.external_attr = 0o100644 << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(os.path.join(stage, name), 'rb') as f:
                    z.writestr(info, f.read(), compresslevel=9)
    os.replace(tmp, target)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('build')
    ap.add_argument('out')
    ap.add_argument('--epoch', type=int, required=True)
    ap.add_argument('--sign')
    ap.add_argument('--pass-file')
    ap.add_argument('--timestamp')
    a = ap.parse_args()

    version, entries = read_manifest(a.build)
    packages = package_folders(entries)
    os.makedirs(a.out, exist_ok=True)
    stage = tempfile.mkdtemp(prefix='stage-', dir=a.out)
    try:
        for dest, source in entries.items():
            path = os.path.join(stage, dest)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            shutil.copyfile(source, path)
            if a.sign and dest.lower().endswith(PE_SUFFIXES):
                sign(path, a.sign, a.pass_file, a.timestamp, a.epoch)
        base = f'TidepointSetup-{version}'
        release = [p for p in entries if p.split('/')[0] not in packages or '/' not in p]
        archives = {f'{base}.zip': (base, release), f'{base}-demo.zip': (f'{base}-demo', list(entries))}
        for name in list(os.listdir(a.out)):
            if name.endswith('.zip') or name == 'SHA256SUMS':
                os.remove(os.path.join(a.out, name))
        sums = []
        for name, (root, files) in archives.items():
            target = os.path.join(a.out, name)
            write_zip(target, root, files, stage, a.epoch)
            with open(target, 'rb') as f:
                sums.append(f'{hashlib.sha256(f.read()).hexdigest()}  {name}\n')
        with open(os.path.join(a.out, 'SHA256SUMS'), 'w', newline='\n') as f:
            f.writelines(sums)
    finally:
        shutil.rmtree(stage)
    for line in sums:
        print(os.path.join(a.out, line.split()[1]))


if __name__ == '__main__':
    main()
