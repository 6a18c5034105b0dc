#!/usr/bin/env bash
# The fetch of the 32-bit Wine, pointed at folders it did not make: each is refused with a message
# and left exactly as it was (the fetch empties only a root that carries its own mark).
#   fetch_root_kept.sh <tools/deps-i686.sh> <work dir>
set -u
fetch=$1 work=$2
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "skipped: the fetch runs as root only"; exit 0; }
rm -rf "$work"
mkdir -p "$work/named/sub"
echo "the user's own" >"$work/named/keep.txt"
echo "and deeper" >"$work/named/sub/deep.txt"
echo "a plain file" >"$work/file"
ln -s named "$work/link"
# The named folder, a plain file, a link to a folder: none made by the fetch. A relative name is
# refused too (the fetch runs as root from any folder).
for root in "$work/named" "$work/file" "$work/link" "relative/root"; do
  before=$(cd "$work" && find . -printf '%p %y %s\n' | sort; cat named/keep.txt named/sub/deep.txt file)
  out=$(OVRIN_I386_ROOT=$root timeout 600 "$fetch" 2>&1) && fail "the fetch accepted $root: $out"
  echo "$out" | grep -q "^deps-i686: " || fail "no reason given for $root: $out"
  after=$(cd "$work" && find . -printf '%p %y %s\n' | sort; cat named/keep.txt named/sub/deep.txt file)
  [ "$before" = "$after" ] || fail "the fetch changed what it did not make ($root): $out"
  echo "refused and kept: $root"
done
rm -rf "$work"
