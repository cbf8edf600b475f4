#!/usr/bin/env bash
# Builds the NSIS peers of the start-up and silent benchmarks into <build>/bench/reference
# (NsisPeer.exe, NsisSilentPeer.exe) with Debian's makensis (installed here when missing); the
# start-up peer's picture is the kit's background.
#   nsis-peers.sh <build dir>
set -u
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out="$build/bench/reference/NsisPeer.exe"
if ! command -v makensis >/dev/null 2>&1; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get -o DPkg::Lock::Timeout=300 install -y nsis >/dev/null 2>&1 || {
        echo "bench startup_vs_nsis: makensis missing and nsis could not be installed"
        exit 1
    }
fi
mkdir -p "$build/bench/reference"
picture="$build/bench/reference/peer.bmp"
convert "$build/kit/Resource/Background/background.png" -background white -flatten BMP3:"$picture" ||
    exit 1
if [ ! -f "$out" ] || [ "$out" -ot "$here/startup/NsisPeer.nsi" ] || [ "$out" -ot "$picture" ]; then
    makensis -V1 -DOUT="$out" -DPICTURE="$picture" "$here/startup/NsisPeer.nsi" >/dev/null || {
        echo "bench startup_vs_nsis: makensis failed"
        exit 1
    }
fi
silent="$build/bench/reference/NsisSilentPeer.exe"
if [ ! -f "$silent" ] || [ "$silent" -ot "$here/silent/NsisSilentPeer.nsi" ]; then
    makensis -V1 -DOUT="$silent" "$here/silent/NsisSilentPeer.nsi" >/dev/null || {
        echo "bench silent_vs_nsis: makensis failed"
        exit 1
    }
fi
