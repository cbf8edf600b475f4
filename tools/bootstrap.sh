#!/usr/bin/env bash
# Installs everything the build and the tests need, from Debian packages only.
# Idempotent: prints nothing when all is present.
set -euo pipefail

PACKAGES=(
  cmake ninja-build git
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
  wine wine32:i386 wine64
  xvfb xdotool x11-utils imagemagick
  fonts-wine fonts-liberation fonts-dejavu-core fonts-wqy-microhei
  googletest clang-format
  python3-pil gettext libstb-dev
  osslsigncode openssl
  clang-14 libclang-rt-14-dev
)

say() { printf 'bootstrap: %s\n' "$*"; }

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  say "adding the i386 architecture (for wine32)"
  $SUDO dpkg --add-architecture i386
  NEED_UPDATE=1
fi

missing=()
for p in "${PACKAGES[@]}"; do
  name=${p%%:*}
  arch=${p#*:}
  [ "$arch" = "$p" ] && arch=""
  q=$name${arch:+:$arch}
  if ! dpkg-query -W -f='${Status}' "$q" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

say "missing: ${missing[*]}"
say "apt-get update (about a minute)"
$SUDO apt-get update -qq
say "apt-get install of ${#missing[@]} packages (several minutes: wine, mingw-w64, fonts, X tools)"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/tmp/tidepoint-bootstrap.log 2>&1 || {
  say "apt-get install failed; last lines of /tmp/tidepoint-bootstrap.log:"
  tail -n 30 /tmp/tidepoint-bootstrap.log
  exit 1
}
say "done"
