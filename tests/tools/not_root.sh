#!/usr/bin/env bash
# Without root: each command that cannot go on says in one line what it needs and why, and the
# 64-bit test command, where nothing needs installing, goes on to its build. The commands run as the
# user nobody, from a copy of the tools that user owns.
#   not_root.sh <work dir>
set -u
work=$1
src=$(cd "$(dirname "$0")/../.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "skipped: needs root to run the commands as another user"; exit 0; }
command -v setpriv >/dev/null || { echo "skipped: no setpriv"; exit 0; }
user=65534
rm -rf "$work"
mkdir -p "$work/tree" "$work/bin"
cp -r "$src/tools" "$work/tree/"
chown -R $user:$user "$work"
as_user() { setpriv --reuid=$user --regid=$user --clear-groups env HOME=/nonexistent "$@"; }
as_user test -w "$work/tree" 2>/dev/null || { echo "skipped: $work is out of the reach of another user"; exit 0; }
fail() { echo "FAIL: $*"; exit 1; }

# <what the line says> <command...>: fails with exactly one line that says it, and does nothing else.
one_line() {
  local expected=$1 out rc
  shift
  out=$(cd "$work/tree" && as_user "$@" 2>&1)
  rc=$?
  [ $rc -ne 0 ] || fail "$* went on without root: $out"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] && [ -n "$out" ] || fail "$* did not say why in one line: $out"
  case $out in *"$expected"*) ;; *) fail "$* says \"$out\", not \"$expected\"" ;; esac
  echo "$*: $out"
}
one_line "need root" tools/test.sh
one_line "need root" tools/test.sh i686
one_line "must run as root" tools/i386-run.sh --mode
one_line "must run as root" env OVRIN_I386_ROOT="$work/root" tools/deps-i686.sh
[ ! -e "$work/root" ] || fail "the fetch made its root without root"
# A package missing on a machine without sudo: a dpkg-query that knows every package but one, and
# no sudo on the path.
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
for last; do :; done
[ "$last" = xdotool ] || printf 'install ok installed'
EOF
chmod 755 "$work/bin/dpkg-query"
for tool in bash sh env grep id dirname cat tr; do ln -s "$(command -v $tool)" "$work/bin/$tool"; done
one_line "needs root, and there is no sudo" env PATH="$work/bin" tools/deps.sh x86_64

# Where nothing needs installing, the 64-bit test command needs no root: it reaches its build (the
# copy has no sources, so the build then fails) and ends as any run ends.
out=$(cd "$work/tree" && as_user tools/test.sh x86_64 2>&1)
echo "$out" | grep -q '^=== build-x86_64' || fail "tools/test.sh x86_64 did not reach its build without root: $out"
echo "$out" | grep -q '^stage times:' || fail "tools/test.sh x86_64 did not end as a run ends: $out"
echo "tools/test.sh x86_64 without root reached its build: ok"
rm -rf "$work"
