#!/usr/bin/env bash
# Runs a command in which the 32-bit Wine that tools/deps-i686.sh unpacked runs, with the 32-bit
# programs it starts: natively where the kernel runs i386 code, otherwise under qemu's user-mode
# emulator. Everything it sets up lives in namespaces of the command's own and ends with them; the
# machine's mounts and its binfmt_misc table stay as they are:
#  - a user and mount namespace with a binfmt_misc of its own (Linux 6.7 and later): native code
#    sees the root's i386 libraries over /usr/lib (where its loader and Wine expect them); the
#    emulator is registered in that binfmt_misc only;
#  - where the kernel gives no binfmt_misc of its own to a user namespace, a mount namespace: the
#    same overlay for native code; the emulator is registered with the machine's binfmt_misc under
#    a name of this run's own, and removed when the command ends, however it ends (an entry of an
#    earlier run that was killed is removed too). No other entry is touched.
#   tools/i386-run.sh <command> [args...]
#   tools/i386-run.sh --mode      prints how 32-bit programs would run here, and exits
# OVRIN_I386_MODE=emulated takes the emulator even where the kernel runs i386 code, and
# OVRIN_I386_NAMESPACE=mount the mount namespace alone (both for trying the other ways on a machine
# that has the first). The command finds OVRIN_I386_MODE set to native or emulated. Run as root; OVRIN_I386_ROOT as for tools/deps-i686.sh.
set -eu
root=${OVRIN_I386_ROOT:-/opt/ovrin-i386}
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
binfmt=/proc/sys/fs/binfmt_misc
loader=$root/sys/lib/i386-linux-gnu/ld-linux.so.2
interp=$root/qemu/usr/bin/qemu-i386-binfmt-P
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

fail() { echo "i386-run: $*" >&2; exit 125; }

# native: the i386 loader of the root runs as it is (nothing in this binfmt_misc takes it).
runs_natively() { [ "${OVRIN_I386_MODE:-}" != emulated ] && "$loader" --version >/dev/null 2>&1; }

# The root's /usr/lib and /lib over the machine's /usr/lib (/lib points there): the i386 loader at
# /lib/ld-linux.so.2 and the i386 libraries where the loader looks for them.
show_root() {
  mount -t overlay overlay -o "lowerdir=$root/sys/usr/lib:$root/sys/lib:/usr/lib" /usr/lib ||
    fail "cannot lay the 32-bit root over /usr/lib"
}

register() { # <name>
  [ -x "$root/qemu/usr/bin/qemu-i386" ] || fail "no emulator in $root (tools/deps-i686.sh fetches it)"
  printf ':%s:M::%s:%s:%s:FP' "$1" "$magic" "$mask" "$interp" >"$binfmt/register" ||
    fail "cannot register the emulator with binfmt_misc"
  export QEMU_LD_PREFIX=$root/sys
}

check_wine() {
  local out
  out=$("$root/sys/usr/lib/wine/wine" --version 2>&1) ||
    fail "the 32-bit Wine does not start ($OVRIN_I386_MODE): $out"
}

# The machine's table: the entry of this run, and the command with it when the run is ended.
entry_name="" child=""
unregister() {
  [ -z "$child" ] || kill "$child" 2>/dev/null || :
  [ -z "$entry_name" ] || [ ! -f "$binfmt/$entry_name" ] || echo -1 >"$binfmt/$entry_name"
}

# In the namespaces: <kind> <command...>
inside() {
  local kind=$1 rc=0 entry
  shift
  if [ "$kind" = user ]; then
    mount -t binfmt_misc binfmt_misc "$binfmt" || fail "no binfmt_misc of its own"
  else
    [ -f "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt" || fail "cannot mount binfmt_misc"
  fi
  if runs_natively; then
    export OVRIN_I386_MODE=native
    show_root
  else
    export OVRIN_I386_MODE=emulated
    if [ "$kind" = user ]; then
      register ovrin-i386
    else
      for entry in "$binfmt"/ovrin-i386-*; do # of a run killed before it could remove it
        [ -f "$entry" ] && ! kill -0 "${entry##*-}" 2>/dev/null && echo -1 >"$entry"
      done
      entry_name=ovrin-i386-$$
      trap unregister EXIT
      trap 'exit 129' HUP
      trap 'exit 130' INT
      trap 'exit 143' TERM
      register "$entry_name"
    fi
  fi
  check_wine
  if [ "$1" = --mode ]; then
    [ "$kind" = user ] && kind="a user and mount namespace" || kind="a mount namespace"
    if [ "$OVRIN_I386_MODE" = native ]; then
      echo "natively, in $kind of their own"
    elif [ -n "$entry_name" ]; then
      echo "under the emulator, in $kind of their own (registered with the machine's binfmt_misc for the run)"
    else
      echo "under the emulator, in $kind of their own"
    fi
    return 0
  fi
  [ -n "$entry_name" ] || exec "$@"
  # In the background, so that a signal reaches the trap at once.
  "$@" &
  child=$!
  wait "$child" || rc=$?
  child=""
  return $rc
}

if [ "${1:-}" = --inside ]; then
  shift
  inside "$@"
  exit $?
fi
[ $# -gt 0 ] || { echo "usage: $0 <command> [args...] | --mode" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || fail "must run as root (it mounts in namespaces of its own)"
[ -f "$root/.ready" ] && [ -x "$loader" ] || fail "no 32-bit Wine in $root (run tools/deps-i686.sh as root)"
if [ "${OVRIN_I386_NAMESPACE:-}" != mount ] && unshare --user --map-root-user --mount --propagation private \
    sh -c "mount -t binfmt_misc binfmt_misc $binfmt" 2>/dev/null; then
  exec unshare --user --map-root-user --mount --propagation private "$self" --inside user "$@"
fi
exec unshare --mount --propagation private "$self" --inside mount "$@"
