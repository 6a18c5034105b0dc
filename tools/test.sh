#!/usr/bin/env bash
# Installs what is missing (the 32-bit Wine and the emulator too), checks the host's layers, builds
# both targets (each link checks its export table and delay-load slots) and runs every test under
# Wine and Xvfb: the 64-bit tree's each in its own process and, beside them, each test program whole
# in shuffled order; beside those the 32-bit tree's test programs whole and its end-to-end runs under
# the 32-bit Wine (tools/i386-run.sh: natively where the kernel runs i386 code, else under qemu's
# user-mode emulator), whose files must equal the 64-bit program's. The machine's binfmt_misc table
# must be as it was before the run.
#   tools/test.sh            both targets
#   tools/test.sh x86_64     the 64-bit tree only (no 32-bit Wine needed)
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

# Every test program run once as a whole (tools/run-whole.sh) in an order shuffled by a printed seed,
# beside the tests in their own processes. The 32-bit programs run only so.
whole_seed=${OVRIN_TEST_SEED:-$((RANDOM % 99999 + 1))}
whole_programs="tests/ovrin_unit.exe testhost/ovrin.exe"
declare -A whole_pid
start_whole() { # <tree>
  local exe
  for exe in $whole_programs; do
    tools/run-whole.sh "$1" "$exe" "$whole_seed" &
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

# The 32-bit stage, beside the 64-bit tests, in the namespaces of tools/i386-run.sh: its test programs
# whole and its end-to-end runs (tools/test-i686.sh). Its results are read once the 64-bit tests are done.
start_i686() {
  rm -f build/i686/stage.time
  tools/i386-run.sh tools/test-i686.sh "$whole_seed" $whole_programs >build/i686/stage.log 2>&1 &
  i686_pid=$!
}
check_i686() {
  local rc=0 f
  wait "$i686_pid" || { rc=1; cat build/i686/stage.log; }
  stage_times+="  tests-i686 (${i386_mode%%,*}, beside the 64-bit tests): $(cat build/i686/stage.time 2>/dev/null || echo ?) s\n"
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
  OVRIN_WINE_ARCH=win32 OVRIN_WINE_TEMPLATE=$PWD/build/i686/wine-template tools/i386-run.sh \
    cmake/wine-run.sh build/i686/wine cmd /c exit >build/prefix-i686.log 2>&1 &
  prefix_i686_pid=$!
}

# The machine's binfmt_misc table (names and contents), read in a mount namespace of its own so
# that reading it mounts nothing on the machine. The run must leave it as it found it.
binfmt_table() {
  unshare --mount --propagation private sh -c 'd=/proc/sys/fs/binfmt_misc
    [ -f $d/status ] || mount -t binfmt_misc binfmt_misc $d 2>/dev/null || exit 0
    for f in $d/*; do [ "${f##*/}" = register ] || { echo "== ${f##*/}"; cat "$f"; }; done' 2>/dev/null
}
binfmt_before=$(binfmt_table)
check_machine() {
  local now
  now=$(binfmt_table)
  [ "$now" = "$binfmt_before" ] && return 0
  echo "the machine's binfmt_misc table differs from what it was before the run:"
  diff <(echo "$binfmt_before") <(echo "$now") | sed -n 's/^[<>]/ &/p'
  return 1
}

# However the run ends (a failed stage, an interrupt), what it started is stopped and the machine is
# checked, then the stage times are printed.
finish() {
  local rc=$?
  trap - EXIT
  stage stop stop_wine || rc=1
  stage machine check_machine || rc=1
  printf "\nstage times:\n%b" "$stage_times"
  exit $rc
}
trap finish EXIT
trap 'exit 130' INT TERM HUP

echo "shuffle seed: $whole_seed (OVRIN_TEST_SEED=$whole_seed repeats this order)"
stage deps tools/deps.sh $([ -n "$run32" ] || echo x86_64)
if [ -n "$run32" ]; then
  i386_mode=$(tools/i386-run.sh --mode) || exit 1
  echo "32-bit programs run $i386_mode"
fi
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
