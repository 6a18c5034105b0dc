#!/usr/bin/env bash
# Runs one test program whole: all its tests in one process, in an order shuffled by the given seed,
# so a test that leans on what an earlier one left behind fails. It has a display and prefix of its
# own, so programs run side by side. The output goes to build/<tree>/whole-<name>.log, the exit
# status to whole-<name>.rc (read by tools/test.sh through tools/whole-report.sh).
#   run-whole.sh <tree> <program, relative to the tree> <seed>
# The 32-bit tree's programs run under the 32-bit Wine: call it under tools/i386-run.sh.
set -u
cd "$(dirname "$0")/.."
# The time limit only ends a run that hangs: a whole program takes minutes, under the emulator on a
# busy machine (load 60 on 8 processors) tens of minutes.
tree=$PWD/build/$1 exe=$2 seed=$3 arch=win64 rc=0 started=$SECONDS limit=3600
name=${exe//\//-}
[ "$1" = i686 ] && arch=win32 limit=7200
# No debugger on a crash: the run ends at once and the output shows the test that was running.
(cd "$tree/tests" && OVRIN_WINE_ARCH=$arch OVRIN_WINE_STATE="$tree/wine-whole-$name" \
  OVRIN_WINE_TEMPLATE="$tree/wine-template" WINEDLLOVERRIDES="winedbg.exe=d" \
  timeout -k 30 $limit "$tree/../../cmake/wine-run.sh" - "$tree/$exe" --gtest_shuffle --gtest_random_seed="$seed" \
  >"$tree/whole-$name.log" 2>&1) || rc=$?
# A run that reached the time limit counts as ended by it (124), whatever signal ended it.
[ $rc -ne 0 ] && [ $((SECONDS - started)) -ge $limit ] && rc=124
echo "$rc" >"$tree/whole-$name.rc"
