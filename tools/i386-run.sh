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
#    a name of this run's own (ovrin-i386-<pid>), and removed when the command ends, however it
#    ends. No other entry is touched.
# Before anything else, every start removes from the machine's table the entries of runs that no
# longer run (a run killed with SIGKILL cannot remove its own). Whether the kernel runs i386 code
# is asked with a program no binfmt_misc entry for i386 programs takes (see native_probe), so an
# entry never makes the script say "natively".
#   tools/i386-run.sh <command> [args...]
#   tools/i386-run.sh --mode      prints how 32-bit programs would run here, and exits
#   tools/i386-run.sh --tidy      only removes the entries of runs that no longer run
# OVRIN_I386_MODE=emulated takes the emulator even where the kernel runs i386 code, and
# OVRIN_I386_NAMESPACE=mount the mount namespace alone (both for trying the other ways on a machine
# that has the first); OVRIN_I386_KERNEL=refuses stands in for a kernel that runs no i386 code (the
# tests' way to try that branch on a machine whose kernel runs it). The command finds
# OVRIN_I386_MODE set to native or emulated. Run as root; OVRIN_I386_ROOT as for tools/deps-i686.sh.
set -eu
root=${OVRIN_I386_ROOT:-/opt/ovrin-i386}
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
binfmt=/proc/sys/fs/binfmt_misc
loader=$root/sys/lib/i386-linux-gnu/ld-linux.so.2
interp=$root/qemu/usr/bin/qemu-i386-binfmt-P
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

fail() { echo "i386-run: $*" >&2; exit 125; }

# The entries of this project's runs in the table mounted at $binfmt whose run has ended: an entry
# is named after the pid of the script that made it, and lives while that pid runs this script.
remove_dead_entries() {
  local entry pid
  for entry in "$binfmt"/ovrin-i386-*; do
    [ -f "$entry" ] || continue
    pid=${entry##*-}
    [[ $pid =~ ^[0-9]+$ ]] || continue
    { tr "\0" " " <"/proc/$pid/cmdline"; } 2>/dev/null | grep -q "i386-run\.sh" && continue
    echo -1 >"$entry" 2>/dev/null && echo "i386-run: removed $(basename "$entry"), left by a run that was killed" >&2
  done
  return 0
}

# The machine's table, in a mount namespace of its own: nothing is mounted on the machine. Nothing
# to do where the kernel has no binfmt_misc.
tidy_machine() {
  OVRIN_I386_TIDY=1 unshare --mount --propagation private "$self" --tidy-inside || :
}

# A static i386 program of 96 bytes that exits with 42: one loaded segment, three instructions. The
# last byte of its identification is 1, which the kernel's loader ignores and every binfmt_misc
# entry for i386 programs (the emulator's magic wants zeros there) refuses: only the kernel runs it.
write_probe() { # <file>
  {
    printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x01' # identification
    printf '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08'         # executable, i386, entry
    printf '\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'         # program headers at 52
    printf '\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00'         # one of 32 bytes
    printf '\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08' # the segment
    printf '\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00'
    printf '\xb8\x01\x00\x00\x00\xbb\x2a\x00\x00\x00\xcd\x80'         # exit(42)
  } >"$1"
  chmod 755 "$1"
}

native_probe() {
  [ "${OVRIN_I386_KERNEL:-}" != refuses ] || return 1
  local probe=$root/.probe-i386 rc=0
  if [ ! -x "$probe" ]; then
    write_probe "$probe.$$" && mv -f "$probe.$$" "$probe" || { rm -f "$probe.$$"; return 1; }
  fi
  "$probe" 2>/dev/null || rc=$?
  [ $rc -eq 42 ]
}

# native: the kernel runs i386 code, and the root's loader with it.
runs_natively() {
  [ "${OVRIN_I386_MODE:-}" != emulated ] && native_probe && "$loader" --version >/dev/null 2>&1
}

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
  export QEMU_LD_PREFIX="$root/sys"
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
  local kind=$1 rc=0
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

case ${1:-} in
  --inside)
    shift
    inside "$@"
    exit $?
    ;;
  --tidy-inside)
    [ -n "${OVRIN_I386_TIDY:-}" ] || exit 2
    [ -f "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || exit 0
    remove_dead_entries
    exit 0
    ;;
  "") echo "usage: $0 <command> [args...] | --mode | --tidy" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] ||
  fail "must run as root: the 32-bit programs run in namespaces where it mounts the 32-bit root and the emulator (run as root, or tools/test.sh x86_64 for the 64-bit tests alone)"
tidy_machine
[ "$1" != --tidy ] || exit 0
[ -f "$root/.ready" ] && [ -x "$loader" ] || fail "no 32-bit Wine in $root (run tools/deps-i686.sh as root)"
if [ "${OVRIN_I386_NAMESPACE:-}" != mount ] && unshare --user --map-root-user --mount --propagation private \
    sh -c "mount -t binfmt_misc binfmt_misc $binfmt" 2>/dev/null; then
  exec unshare --user --map-root-user --mount --propagation private "$self" --inside user "$@"
fi
exec unshare --mount --propagation private "$self" --inside mount "$@"
