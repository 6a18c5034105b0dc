#!/usr/bin/env bash
# An emulator entry that a killed run left in the machine's binfmt_misc (flags F and P, every i386
# program) is removed by the next start of tools/i386-run.sh in each of its namespaces, before it
# asks whether the kernel runs i386 code, and that question is not answered by the entry: on a
# kernel that refuses i386 code (this machine's, or one stood in for with OVRIN_I386_KERNEL) the
# start says "under the emulator". The machine's table is as it was afterwards.
#   i386_stale_entry.sh <tools/i386-run.sh>
set -u
run=$1
root=${OVRIN_I386_ROOT:-/opt/ovrin-i386}
binfmt=/proc/sys/fs/binfmt_misc
[ "$(id -u)" -eq 0 ] || { echo "skipped: tools/i386-run.sh runs as root only"; exit 0; }
[ -f "$root/.ready" ] || { echo "skipped: no 32-bit root in $root"; exit 0; }

# The machine's table, in a mount namespace of the test's own.
machine() { # <shell commands, with $b the table>
  unshare --mount --propagation private sh -c 'b=/proc/sys/fs/binfmt_misc
    [ -f $b/register ] || mount -t binfmt_misc binfmt_misc $b || exit 3
    '"$1"
}
# The machine's table keeps its entries only while it is mounted somewhere (most machines mount it
# at start-up): a mount held for the test's length, in a namespace of its own, keeps them between
# the calls, as there.
unshare --mount --propagation private sh -c 'b=/proc/sys/fs/binfmt_misc
  [ -f $b/register ] || mount -t binfmt_misc binfmt_misc $b || exit 3
  exec sleep 100000' &
holder=$!
table() { machine 'for f in $b/*; do [ "${f##*/}" = register ] || { echo "== ${f##*/}"; cat "$f"; }; done'; }
before=$(table) || { kill $holder; echo "skipped: no binfmt_misc on this kernel"; exit 0; }

# A pid above the kernel's largest: no run of that pid can be alive.
stale=ovrin-i386-$(($(cat /proc/sys/kernel/pid_max) + 1))
remove_stale() { machine "[ ! -f \$b/$stale ] || echo -1 >\$b/$stale"; kill $holder 2>/dev/null; }
fail() { echo "FAIL: $*"; exit 1; }
trap remove_stale EXIT
leave_stale() { # as a run of the mount namespace leaves its entry when it is killed
  machine "printf '%s' ':$stale:M::\\x7fELF\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\x03\\x00:\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:$root/qemu/usr/bin/qemu-i386-binfmt-P:FP' >\$b/register" ||
    fail "could not leave a stale entry"
  machine "grep -qx enabled \$b/$stale" || fail "the stale entry is not in the table"
}

# What the kernel does with i386 code, asked where no entry can answer: a binfmt_misc of a user
# namespace's own (Linux 6.7 and later) is empty. Unknown on older kernels.
truth=unknown
if unshare --user --map-root-user --mount --propagation private sh -c "mount -t binfmt_misc binfmt_misc $binfmt" \
    2>/dev/null; then
  if unshare --user --map-root-user --mount --propagation private sh -c \
      "mount -t binfmt_misc binfmt_misc $binfmt && $root/sys/lib/i386-linux-gnu/ld-linux.so.2 --version" \
      >/dev/null 2>&1; then
    truth=natively
  else
    truth="under the emulator"
  fi
fi
echo "this kernel runs i386 code: ${truth/under the emulator/no}"

for namespace in user mount; do
  for kernel in real refuses; do
    expected=$truth
    [ $kernel = refuses ] && expected="under the emulator"
    [ "$expected" = unknown ] && continue
    leave_stale
    out=$(OVRIN_I386_NAMESPACE=$namespace OVRIN_I386_KERNEL=${kernel/real/} "$run" --mode 2>&1) ||
      fail "--mode failed ($namespace namespace, $kernel kernel): $out"
    case $out in *"$expected, in "*) ;; *) fail "--mode says \"$out\", not \"$expected\" ($namespace namespace, $kernel kernel)" ;; esac
    echo "$out" | grep -q "removed $stale, left by a run that was killed" ||
      fail "the start did not say it removed the stale entry ($namespace namespace): $out"
    machine "[ ! -e \$b/$stale ]" || fail "the stale entry is still there ($namespace namespace, $kernel kernel)"
    echo "$namespace namespace, $kernel kernel: $out"
  done
done
# --tidy alone removes a dead run's entry and keeps a live one's; the live run removes its own
# when it is stopped.
OVRIN_I386_NAMESPACE=mount OVRIN_I386_MODE=emulated "$run" sleep 600 >/dev/null 2>&1 &
live=$!
for _ in $(seq 600); do machine "[ -e \$b/ovrin-i386-$live ]" && break; sleep 0.5; done
machine "[ -e \$b/ovrin-i386-$live ]" || { kill $live; fail "the mount namespace's run registered no entry"; }
leave_stale
"$run" --tidy 2>/dev/null
machine "[ ! -e \$b/$stale ]" || { kill $live; fail "--tidy left the stale entry"; }
machine "[ -e \$b/ovrin-i386-$live ]" || { kill $live; fail "--tidy removed the entry of a run still running"; }
kill -TERM $live
wait $live
machine "[ ! -e \$b/ovrin-i386-$live ]" || fail "a run stopped with SIGTERM left its entry"
[ "$(table)" = "$before" ] || fail "the machine's table differs from what it was: $(diff <(echo "$before") <(table))"
echo "stale entries removed in every branch: ok"
