#!/usr/bin/env bash
# Fetches what running the 32-bit program needs on this 64-bit machine: the i386 Wine of Debian 12
# with the i386 libraries it loads, and qemu's user-mode emulator (version 10, from
# bookworm-backports: the 7.2 of Debian 12 cannot run Wine) for kernels that run no 32-bit code,
# unpacked into a root of their own. Nothing is installed into dpkg's database, the machine's apt
# sources, lists and 64-bit Wine stay as they are (the packages come through a private apt
# configuration), and nothing is registered with the kernel: tools/i386-run.sh runs the 32-bit
# programs, natively or under the emulator, in namespaces of their own. Idempotent; run as root
# (tools/deps.sh calls it).
#   OVRIN_I386_ROOT   where the root goes (default /opt/ovrin-i386). A folder that exists and was not
#                     made by this script is refused and left as it is: the script deletes only what
#                     it made.
# On success the last line printed is the root. Any step that fails ends the script with a reason.
set -eu
root=${OVRIN_I386_ROOT:-/opt/ovrin-i386}
stamp="ovrin-i386 4" # the version of what this script makes: another one makes the root again
wine_packages="wine32 libxcomposite1 libxcursor1 libxfixes3 libxi6 libxinerama1 libxrandr2 libxrender1
libxxf86vm1 libcups2"
mirror=$(sed -n 's/^URIs: *\(http[^ ]*\/debian\)$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1)
[ -n "$mirror" ] || mirror=$(sed -n 's/^deb \(\[[^]]*\] \)\?\(http[^ ]*\/debian\) .*/\2/p' /etc/apt/sources.list 2>/dev/null | head -1)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

fail() { echo "deps-i686: $*" >&2; exit 1; }

# apt <arch> <sources> <args...>: apt-get with a private configuration under $root/apt/<arch>.
apt_private() {
  local arch=$1 sources=$2 dir=$root/apt/$1
  shift 2
  mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/parts"
  [ -f "$dir/status" ] || : >"$dir/status"
  printf '%b' "$sources" >"$dir/sources.list"
  apt-get -q -o Dir::Etc::SourceList="$dir/sources.list" -o Dir::Etc::SourceParts="$dir/parts" \
    -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache" -o Dir::State::status="$dir/status" \
    -o APT::Architecture="$arch" -o APT::Architectures::="$arch" -o APT::Sandbox::User=root \
    -o Debug::NoLocking=1 "$@"
}
# unpack <arch> <sources> <target dir> [--alone] <packages...>: downloads the packages and what they
# depend on (as on a machine of <arch> with nothing installed; only the packages with --alone) and
# unpacks each into the target.
unpack() {
  local arch=$1 sources=$2 target=$3 list deb
  shift 3
  apt_private "$arch" "$sources" update >/dev/null || fail "apt update for $arch failed ($mirror)"
  if [ "$1" = --alone ]; then
    shift
    list="$*"
  else
    list=$(apt_private "$arch" "$sources" install -s --no-install-recommends "$@" | awk '/^Inst /{print $2}') ||
      fail "apt could not resolve $*"
    [ -n "$list" ] || fail "apt listed nothing to fetch for $*"
  fi
  mkdir -p "$root/debs/$arch"
  (cd "$root/debs/$arch" && apt_private "$arch" "$sources" download $list >/dev/null) ||
    fail "downloading the $arch packages failed"
  mkdir -p "$target"
  for deb in "$root/debs/$arch"/*.deb; do
    dpkg-deb -x "$deb" "$target" || fail "unpacking $deb failed"
  done
}

ready() { [ -f "$root/.ready" ] && [ "$(cat "$root/.ready")" = "$stamp" ]; }
# The script's own mark, written before anything is fetched (roots of earlier versions have only
# their stamp). Only a folder that holds one is ever emptied.
ours() { [ -f "$root/.ovrin-i386-root" ] || grep -qs '^ovrin-i386 ' "$root/.ready"; }

case $root in /*) ;; *) fail "OVRIN_I386_ROOT must be an absolute path, not $root" ;; esac
# --ready: only says whether the root is there (any user may ask).
if [ "${1:-}" = --ready ]; then
  ready
  exit $?
fi
if ! ready; then
  [ "$(id -u)" -eq 0 ] || fail "must run as root (the root goes into /opt by default and its files belong to root)"
  [ -f "$keyring" ] || fail "no $keyring to check the packages with"
  if [ -e "$root" ] || [ -L "$root" ]; then
    if ours; then
      find "$root" -mindepth 1 -maxdepth 1 -exec rm -rf {} + # made by this script: made again
    elif [ -d "$root" ] && [ ! -L "$root" ] && [ -z "$(ls -A "$root")" ]; then
      : # an empty folder the user named: filled, never removed
    else
      fail "$root exists and was not made by this script: it is left as it is (name a new or empty folder in OVRIN_I386_ROOT)"
    fi
  fi
  echo "deps-i686: fetching the 32-bit Wine and the emulator into $root (once: about 200 MB to fetch, up to 1 GB while unpacked, 750 MB kept)"
  mkdir -p "$root"
  echo "made by tools/deps-i686.sh of ovrin: removed and made again when out of date" >"$root/.ovrin-i386-root"
  # The emulator: qemu-user 10 of bookworm-backports, whose binaries are static: the package alone.
  unpack amd64 "deb [signed-by=$keyring] $mirror bookworm-backports main\n" "$root/qemu" --alone qemu-user
  [ -x "$root/qemu/usr/bin/qemu-i386" ] || fail "qemu-user has no qemu-i386"
  find "$root/qemu" -mindepth 1 -maxdepth 1 ! -name usr -exec rm -rf {} +
  find "$root/qemu/usr" -mindepth 1 ! -path "$root/qemu/usr/bin" ! -path "$root/qemu/usr/bin/qemu-i386" -prune \
    -exec rm -rf {} + # the other emulators are not needed
  # Debian's qemu keeps argv[0] (binfmt flag P) only when started under a name ending in -binfmt-P.
  ln -sf qemu-i386 "$root/qemu/usr/bin/qemu-i386-binfmt-P"
  # The i386 Wine of Debian 12 with what it loads, as on an i386 machine.
  sources="deb [signed-by=$keyring] $mirror bookworm main\ndeb [signed-by=$keyring] $mirror bookworm-updates main\n"
  security=${mirror%/debian}/debian-security
  sources+="deb [signed-by=$keyring] $security bookworm-security main\n"
  # shellcheck disable=SC2086
  unpack i386 "$sources" "$root/sys" $wine_packages
  [ -x "$root/sys/usr/lib/wine/wine" ] || fail "the 32-bit Wine loader is missing from the unpacked packages"
  # What the packages' install scripts would have made. Wine's builtin zlib1.dll for both Windows
  # architectures, from the mingw zlib: its first 64 bytes, the builtin mark, then the rest from byte 97.
  for w in i686:i386 x86_64:x86_64; do
    src=$root/sys/usr/${w%%:*}-w64-mingw32/lib/zlib1.dll
    [ -f "$src" ] || src=/usr/${w%%:*}-w64-mingw32/lib/zlib1.dll
    [ -f "$src" ] || fail "no mingw zlib1.dll for ${w%%:*}"
    dst=$root/sys/usr/lib/i386-linux-gnu/wine/${w##*:}-windows/zlib1.dll
    mkdir -p "${dst%/*}"
    { head -c 64 "$src"; printf 'Wine builtin DLL'; head -c 16 /dev/zero; tail -c +97 "$src"; } >"$dst"
  done
  # The root's own loader cache: without it the root's loader reads the machine's and Wine finds no FreeType.
  echo 'include /etc/ld.so.conf.d/*.conf' >"$root/sys/etc/ld.so.conf"
  ldconfig -r "$root/sys" || fail "ldconfig for the root failed"
  rm -rf "$root/debs" "$root/apt"
  echo "$stamp" >"$root/.ready"
fi

echo "$root"
