#!/usr/bin/env bash
# A test program run whole, as tools/test.sh runs it, that its time limit ends: what the program
# printed until then comes through, and the report names the test it was in.
#   whole_time_limit.sh <wine-run.sh> <state dir> <ovrin_unit.exe> <whole-report.sh> <work dir>
set -u
run=$1 state=$2 exe=$3 report=$4 work=$5
fail() { echo "FAIL: $*"; "$run" --stop "$state"; exit 1; }
mkdir -p "$work"
trap '"$run" --stop "$state"' EXIT
# The prefix, display and server are made before the clock starts.
"$run" "$state" "$exe" --gtest_list_tests >/dev/null || fail "the test program does not start"
# A test of several seconds, over and over, and the limit reached once the program is in it: the
# limit's clock is the test's (timeout takes SIGALRM for its time being up), so a slow start on a
# busy machine cannot use the limit up before the test has begun.
rm -f "$state"/out.*
timeout -k 10 3600 "$run" "$state" "$exe" --gtest_filter=OverBlendTest.DivisionFreeFormsEqualTheDivisionForEveryInput \
  --gtest_repeat=1000 >"$work/whole.log" 2>&1 &
limited=$!
for _ in $(seq 1 3600); do # a hang guard: a tenth of a second a look
  grep -qa '^\[ RUN      \] OverBlendTest' "$state"/out.* 2>/dev/null && break
  sleep 0.1
done
kill -ALRM $limited
wait $limited
status=$?
[ "$status" = 124 ] || fail "the run was not ended by its limit (status $status)"
out=$("$report" "$work/whole.log" "$status") && fail "the report calls an ended run passed"
echo "$out" | grep -q "time limit" || fail "the report does not say the run was ended: $out"
echo "$out" | grep -qx "  in OverBlendTest.DivisionFreeFormsEqualTheDivisionForEveryInput" ||
  fail "the report does not name the test the run ended in: $out"
echo "a run ended by its time limit names its test: ok"
