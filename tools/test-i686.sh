#!/usr/bin/env bash
# The 32-bit stage of tools/test.sh, run under tools/i386-run.sh: the 32-bit tree's test programs
# whole (tools/run-whole.sh, in the shuffled order of the seed given) beside its end-to-end runs.
# Every part runs to its end; tools/test.sh reads the results from the files it leaves in build/i686:
# whole-*.log and .rc, ctest.log and ctest.rc, stage.time.
#   test-i686.sh <seed> <programs...>
set -u
cd "$(dirname "$0")/.."
seed=$1
shift
start=$SECONDS
for exe in "$@"; do
  tools/run-whole.sh i686 "$exe" "$seed" &
done
# Under the emulator each run takes the processors of several: four at a time there.
jobs=$(nproc)
[ "${OVRIN_I386_MODE:-}" = native ] || jobs=4
(cd build/i686 && ctest --output-on-failure -j "$jobs" --timeout 1800) >build/i686/ctest.log 2>&1
echo $? >build/i686/ctest.rc
wait
echo $((SECONDS - start)) >build/i686/stage.time
