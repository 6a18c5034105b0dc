#!/usr/bin/env bash
# Installs what is missing (the emulator and the 32-bit Wine too), checks the host's layers, builds
# both targets (each link checks its export table and delay-load slots) and runs every test under
# Wine and Xvfb: the 64-bit tree's each in its own process and, beside them, each test program whole
# in shuffled order; beside those the 32-bit tree's test programs whole and its end-to-end runs under
# the 32-bit Wine and qemu's user-mode emulator, whose files must equal the 64-bit program's.
#   tools/test.sh            both targets
#   tools/test.sh x86_64     the 64-bit tree only (no emulator needed)
#   tools/test.sh i686       the 32-bit tree (the 64-bit one is built for the files to compare)
# Prints how long each stage took. OVRIN_TEST_SEED fixes the shuffle (the seed is printed). However it
# ends, it stops the Wine servers and displays of the trees' tests, and names (and fails on) any
# process of theirs still running.
set -eu
cd "$(dirname "$0")/.."
case ${1:-} in
  "") run64=1 run32=1 ;;
  x86_64) run64=1 run32="" ;;
  i686) run64="" run32=1 ;;
  *) echo "usage: $0 [x86_64 | i686]" >&2; exit 2 ;;
esac

stage_times=""
stage() { # <name> <command> [args...]: runs one stage and notes how long it took
  local name=$1 start=$SECONDS rc=0
  shift
  echo "=== $name"
  "$@" || rc=$?
  stage_times+="  $name: $((SECONDS - start)) s$([ $rc -eq 0 ] || echo " (failed)")\n"
  return $rc
}

# Every test program run once as a whole: all its tests in one process, in an order shuffled by a
# printed seed, so a test that leans on what an earlier one left behind fails. Each program has a
# display and prefix of its own, so they run side by side, and beside the tests in their own processes.
# The 32-bit programs run only so, under the 32-bit Wine and the emulator.
whole_seed=${OVRIN_TEST_SEED:-$((RANDOM % 99999 + 1))}
whole_programs="tests/ovrin_unit.exe testhost/ovrin.exe"
run_whole() { # <tree> <program>: runs it whole; its output goes to <tree>/whole-<name>.log, its status to .rc
  local tree=$PWD/build/$1 exe=$2 name arch=win64 rc=0 started=$SECONDS
  name=${exe//\//-}
  [ "$1" = i686 ] && arch=win32
  # No debugger on a crash: the run ends at once and the output shows the test that was running.
  (cd "$tree/tests" && OVRIN_WINE_ARCH=$arch OVRIN_WINE_STATE="$tree/wine-whole-$name" \
    OVRIN_WINE_TEMPLATE="$tree/wine-template" WINEDLLOVERRIDES="winedbg.exe=d" \
    timeout -k 30 1200 "$tree/../../cmake/wine-run.sh" - "$tree/$exe" --gtest_shuffle --gtest_random_seed="$whole_seed" \
    >"$tree/whole-$name.log" 2>&1) || rc=$?
  # A run that reached the time limit counts as ended by it (124), whatever signal ended it.
  [ $rc -ne 0 ] && [ $((SECONDS - started)) -ge 1200 ] && rc=124
  echo "$rc" >"$tree/whole-$name.rc"
}
declare -A whole_pid
start_whole() { # <tree>
  local exe
  [ "$1" = x86_64 ] || [ -z "$run64" ] && echo "shuffle seed: $whole_seed (OVRIN_TEST_SEED=$whole_seed repeats this order)"
  for exe in $whole_programs; do
    run_whole "$1" "$exe" &
    whole_pid[$1/$exe]=$!
  done
}
check_whole() { # <tree>
  local tree=$PWD/build/$1 rc=0 exe name status log report
  for exe in $whole_programs; do
    name=${exe//\//-}
    log=$tree/whole-$name.log
    [ -n "${whole_pid[$1/$exe]:-}" ] && wait "${whole_pid[$1/$exe]}"
    status=$(cat "$tree/whole-$name.rc" 2>/dev/null || echo 1)
    if report=$(tools/whole-report.sh "$log" "$status"); then
      echo "$1 $exe: $report"
    else
      rc=1
      echo "$1 $exe failed with seed $whole_seed (whole output in build/$1/whole-$name.log):"
      echo "$report"
    fi
  done
  return $rc
}

# On a machine already busy (other builds and test runs beside this one) no further test starts
# while the load is above four times the processors: the tests started would share the processors
# with all the rest and run into their time limits. Alone, the test command stays below it.
export test_load=$((4 * $(nproc)))

# The 32-bit stage, beside the 64-bit tests: its test programs whole and its end-to-end runs. Its
# time is noted for the stage list; its results are read once the 64-bit tests are done.
start_i686() {
  (
    set +e # every part runs to its end; the results are read from the files
    start=$SECONDS
    start_whole i686
    (cd build/i686 && ctest --output-on-failure -j 4 --test-load "$test_load" --timeout 900) >build/i686/ctest.log 2>&1
    echo $? >build/i686/ctest.rc
    wait
    echo $((SECONDS - start)) >build/i686/stage.time
  ) &
  i686_pid=$!
}
check_i686() {
  local rc=0 f
  wait "$i686_pid"
  stage_times+="  tests-i686 (beside the 64-bit tests): $(cat build/i686/stage.time 2>/dev/null || echo ?) s\n"
  # The whole runs' logs and statuses are files: the subshell that started them is gone.
  for exe in $whole_programs; do whole_pid[i686/$exe]=""; done
  check_whole i686 || rc=1
  if [ "$(cat build/i686/ctest.rc 2>/dev/null)" = 0 ]; then
    grep -a 'tests passed' build/i686/ctest.log | sed 's/^/i686 end-to-end: /'
  else
    rc=1
    echo "i686 end-to-end runs failed (whole output in build/i686/ctest.log):"
    sed -n '/tests passed/,$p' build/i686/ctest.log
  fi
  # The same steps give the same files from both programs.
  for f in build/x86_64/artifacts/formats/*; do
    [ -f "$f" ] || { echo "the 64-bit program wrote no files to compare"; rc=1; break; }
    if ! cmp -s "$f" "build/i686/artifacts/formats/${f##*/}"; then
      echo "the 32-bit program's ${f##*/} differs from the 64-bit program's"
      rc=1
    fi
  done
  [ $rc -eq 0 ] && echo "the 32-bit program's files equal the 64-bit program's"
  return $rc
}

# Whatever Wine servers and displays the tests started end with the run. Every one of them carries
# its state's prefix in its environment: what still runs a few seconds after the stop is named, and
# the stage fails. The prefix of tools/run.sh (wine-user) is the user's, never the tests'.
stop_wine() {
  local tree state left i
  local -A ours=()
  for tree in "$PWD"/build/x86_64 "$PWD"/build/i686; do
    for state in "$tree"/wine "$tree"/wine-* "$tree"/e2e-state/*; do
      [ -d "$state" ] && [ "$state" != "$tree/wine-user" ] || continue
      cmake/wine-run.sh --stop "$state"
      ours[$state/prefix]=1
    done
  done
  for i in 1 2 3 4 5 6 7 8 9 10; do # a display just told to end may take a moment
    left=$(still_running "$PWD/build/")
    [ -z "$left" ] && return 0
    sleep 0.5
  done
  echo "still running after the stop:"
  echo "$left"
  return 1
}
still_running() { # <tree>/: processes, zombies aside, whose WINEPREFIX is one of ours (stop_wine)
  local env dir prefix stat
  for env in $(grep -lzF "WINEPREFIX=$1" /proc/[0-9]*/environ 2>/dev/null); do
    dir=${env%/environ}
    prefix=$(tr '\0' '\n' <"$env" 2>/dev/null | sed -n 's/^WINEPREFIX=//p')
    [ -n "$prefix" ] && [ -n "${ours[$prefix]:-}" ] || continue
    stat=$(cat "$dir/stat" 2>/dev/null) || continue
    stat=${stat##*) }
    [ "${stat%% *}" = Z ] ||
      echo "  ${dir#/proc/} $(tr '\0' ' ' <"$dir/cmdline" 2>/dev/null | sed 's/ *$//') (WINEPREFIX=$prefix)"
  done
  return 0
}

# The host keeps its layers: every include (resolved with the build's flags) and every call points
# down. The check reads the 64-bit tree only, so it runs while the 32-bit tree builds.
start_layers() {
  python3 tools/check-layers.py --symbols >build/layers.log 2>&1 &
  layers_pid=$!
}
check_layers() {
  local rc=0
  wait "$layers_pid" || rc=$?
  cat build/layers.log
  return $rc
}

# The tests' Wine prefix templates, the shared prefix, display and server of each tree are made
# while the 32-bit tree builds: otherwise the first test's start makes them while the others wait.
start_prefixes() { # [x86_64]: that tree's only
  OVRIN_WINE_TEMPLATE=$PWD/build/x86_64/wine-template cmake/wine-run.sh build/x86_64/wine cmd /c exit \
    >build/prefix.log 2>&1 &
  prefix_pid=$!
  [ -z "${1:-}" ] || return 0
  mkdir -p build/i686
  OVRIN_WINE_ARCH=win32 OVRIN_WINE_TEMPLATE=$PWD/build/i686/wine-template cmake/wine-run.sh build/i686/wine cmd /c exit \
    >build/prefix-i686.log 2>&1 &
  prefix_i686_pid=$!
}

# However the run ends (a failed stage, an interrupt), what it started is stopped, then the stage
# times are printed.
finish() {
  local rc=$?
  trap - EXIT
  stage stop stop_wine || rc=1
  printf "\nstage times:\n%b" "$stage_times"
  exit $rc
}
trap finish EXIT
trap 'exit 130' INT TERM HUP

stage deps tools/deps.sh $([ -n "$run32" ] || echo x86_64)
stage build-x86_64 tools/build.sh x86_64
rc=0
start_layers
if [ -n "$run32" ]; then
  start_prefixes
  stage build-i686 tools/build.sh i686
else
  start_prefixes x86_64
fi
stage layers check_layers
wait "$prefix_pid" || cat build/prefix.log # a failure here shows again in the tests
[ -z "$run32" ] || wait "$prefix_i686_pid" || cat build/prefix-i686.log
[ -z "$run64" ] || start_whole x86_64
[ -z "$run32" ] || start_i686
if [ -n "$run64" ]; then
  stage tests bash -c 'cd build/x86_64 && ctest --output-on-failure -j "$(nproc)" --test-load "$test_load" --timeout 300' || rc=1
  stage whole check_whole x86_64 || rc=1
else
  # The files the 32-bit program's must equal.
  stage tests bash -c 'cd build/x86_64 && ctest --output-on-failure -R "^e2e.FormatsThroughTheDialogs$"' || rc=1
fi
if [ -n "$run32" ]; then
  echo "=== tests-i686"
  check_i686 || rc=1
fi
exit $rc
