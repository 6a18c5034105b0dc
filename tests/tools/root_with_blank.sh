#!/usr/bin/env bash
# The 32-bit Wine run from a root whose path has a blank in it (OVRIN_I386_ROOT, here a link to the
# root the tests use): tools/i386-run.sh and cmake/wine-run.sh make the 32-bit prefix with its
# settings (Managed = N) and Wine's fonts, and a 32-bit program runs there, its exit status passed on.
#   root_with_blank.sh <tools/i386-run.sh> <cmake/wine-run.sh> <work dir>
set -u
i386run=$1 winerun=$2 work=$3
real=${OVRIN_I386_ROOT:-/opt/ovrin-i386}
[ "$(id -u)" -eq 0 ] || { echo "skipped: tools/i386-run.sh runs as root only"; exit 0; }
[ -f "$real/.ready" ] || { echo "skipped: no 32-bit root in $real"; exit 0; }
state="$work/a state"
fail() { echo "FAIL: $*"; exit 1; }
trap '"$winerun" --stop "$state"' EXIT
rm -rf "$work"
mkdir -p "$work"
ln -s "$real" "$work/the root"
export OVRIN_I386_ROOT="$work/the root"

out=$("$i386run" env OVRIN_WINE_ARCH=win32 "$winerun" "$state" cmd /c exit 7 2>&1)
rc=$?
[ $rc -eq 7 ] || fail "a 32-bit program under the root with a blank ended with $rc, not 7: $out"
grep -q '"Managed"="N"' "$state/prefix/user.reg" ||
  fail "the 32-bit prefix was made without Managed = N ($(tail -3 "$state/wineboot.log" 2>/dev/null))"
for font in /usr/share/wine/fonts/*; do
  cmp -s "$font" "$state/prefix/drive_c/windows/Fonts/${font##*/}" || fail "Wine's font ${font##*/} is not in the prefix"
done
# A second start finds the prefix made: nothing is made again.
touch -d '2000-01-01' "$state/prefix/.ovrin-ready"
"$i386run" env OVRIN_WINE_ARCH=win32 "$winerun" "$state" cmd /c exit 0 >/dev/null 2>&1 || fail "the second start failed"
[ "$(stat -c %Y "$state/prefix/.ovrin-ready")" = "$(date -d '2000-01-01' +%s)" ] || fail "the second start made the prefix again"
echo "a root with a blank in its path: ok"
