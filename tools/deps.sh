#!/usr/bin/env bash
# Installs what building, running and testing need, when it is missing (Debian), and fetches what
# running the 32-bit program needs: the 32-bit Wine and the emulator (tools/deps-i686.sh).
#   tools/deps.sh           everything
#   tools/deps.sh x86_64    what the 64-bit program and its tests need (no 32-bit Wine)
# Installing takes root (or sudo); with everything installed it needs nothing and changes nothing.
set -eu
cd "$(dirname "$0")/.."
pkgs="cmake ninja-build g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools wine64 libwine
fonts-wine xvfb x11vnc x11-utils xdotool googletest imagemagick netpbm python3 python3-pil"
# Root, or sudo where there is one; otherwise one line that says what is needed and why.
root_for() { # <what it is for>: prints the prefix of the commands that need root
  if [ "$(id -u)" -eq 0 ]; then
    echo ""
  elif command -v sudo >/dev/null 2>&1; then
    echo sudo
  else
    echo "tools/deps.sh: $1 needs root, and there is no sudo: run it as root" >&2
    exit 1
  fi
}
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  sudo=$(root_for "installing the missing Debian packages ($(echo $missing | tr ' ' ','))")
  echo "installing:$missing"
  $sudo apt-get update -q
  # Never the 32-bit wine packages: they would take over the 64-bit Wine; tools/deps-i686.sh
  # unpacks them into a root of their own.
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
fi
if [ "${1:-}" != x86_64 ] && ! tools/deps-i686.sh --ready; then
  sudo=$(root_for "fetching the 32-bit Wine into ${OVRIN_I386_ROOT:-/opt/ovrin-i386}")
  $sudo tools/deps-i686.sh
fi
