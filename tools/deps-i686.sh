#!/usr/bin/env bash
# Sets up what running the 32-bit program needs on this 64-bit machine, whose kernel runs no 32-bit
# code: qemu's user-mode emulator (version 10, from bookworm-backports: the 7.2 of Debian 12 cannot
# run Wine) registered with binfmt_misc for i386 ELF programs, and the i386 Wine of Debian 12
# unpacked into a root of its own. Nothing is installed into dpkg's database and the machine's apt
# sources, lists and 64-bit Wine stay as they are: the packages come through a private apt
# configuration. Idempotent; run as root (tools/deps.sh calls it).
#   OVRIN_I386_ROOT   where the root goes (default /opt/ovrin-i386)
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
[ "$(id -u)" -eq 0 ] || fail "must run as root (it mounts binfmt_misc and registers the emulator)"
[ -f "$keyring" ] || fail "no $keyring to check the packages with"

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

made=""
if ! ready; then
  made=1
  echo "deps-i686: fetching the emulator and the 32-bit Wine into $root (once; about 140 MB)"
  rm -rf "$root"
  mkdir -p "$root"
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

# binfmt_misc: i386 ELF executables go to the emulator. Registered afresh when missing or pointing
# elsewhere (an older qemu, say); F opens the emulator now, so the entry works in any mount namespace.
binfmt=/proc/sys/fs/binfmt_misc
[ -f "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null ||
  fail "cannot mount binfmt_misc at $binfmt (the emulator cannot be registered)"
interp=$root/qemu/usr/bin/qemu-i386-binfmt-P
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
for entry in "$binfmt"/*; do
  [ -f "$entry" ] && [ "${entry##*/}" != register ] && [ "${entry##*/}" != status ] || continue
  # Any other handler of i386 programs goes: the newest entry would otherwise decide.
  if grep -q '^magic 7f454c46010101000000000000000000020003' "$entry" && ! grep -qx "interpreter $interp" "$entry"; then
    echo -1 >"$entry" || fail "cannot remove the binfmt entry ${entry##*/}"
  fi
done
# An entry made before the root was made again holds the emulator it opened then: made anew.
[ -n "$made" ] && [ -f "$binfmt/ovrin-i386" ] && echo -1 >"$binfmt/ovrin-i386"
if [ ! -f "$binfmt/ovrin-i386" ]; then
  printf ':ovrin-i386:M::%s:%s:%s:FP' "$magic" "$mask" "$interp" >"$binfmt/register" ||
    fail "cannot register the emulator with binfmt_misc"
fi
grep -qx enabled "$binfmt/status" || echo 1 >"$binfmt/status"
# What the tests rely on: a 32-bit program runs.
out=$(QEMU_LD_PREFIX="$root/sys" "$root/sys/usr/lib/wine/wine" --version 2>&1) ||
  fail "the 32-bit Wine does not start under the emulator: $out"
echo "$root"
