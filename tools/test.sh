#!/usr/bin/env bash
# Installs what is missing (the 32-bit Wine and the emulator too), checks the host's layers, builds
# both targets (each link checks its export table and delay-load slots) and runs every test under
# Wine and Xvfb: the 64-bit tree's each in its own process and, beside them, each test program whole
# in shuffled order; beside those the 32-bit tree's test programs whole and its end-to-end runs under
# the 32-bit Wine (tools/i386-run.sh: natively where the kernel runs i386 code, else under qemu's
# user-mode emulator), whose files must equal the 64-bit program's. The machine's binfmt_misc table
# must be as it was before the run.
#   tools/test.sh            both targets (as root)
#   tools/test.sh x86_64     the 64-bit tree only (no 32-bit Wine needed; root only to install packages)
#   tools/test.sh i686       the 32-bit tree (the 64-bit one is built for the files to compare)
# Prints how long each stage took. OVRIN_TEST_SEED fixes the shuffle (the seed is printed).
#
# Every process the run starts carries the run's entry in OVRIN_TEST_RUNS (<tree key>:<pid>:<start
# time> of this script), whatever process group or namespace it ends up in. However the run ends (a
# failed stage, SIGINT, SIGTERM, SIGHUP) they are all ended, with the Wine servers and displays of the
# trees' tests; one still running after a normal end is named and fails the run. A run killed with
# SIGKILL cannot do that: the next run of the tree finds what it left by its entry and ends it
# before it starts, saying so. One run of a tree at a time (a run started from within a run, as the
# test of the stops below does, is allowed).
set -eu
cd "$(dirname "$0")/.."
case ${1:-} in
  "") run64=1 run32=1 ;;
  x86_64) run64=1 run32="" ;;
  i686) run64="" run32=1 ;;
  *) echo "usage: $0 [x86_64 | i686]" >&2; exit 2 ;;
esac
if [ -n "$run32" ] && [ "$(id -u)" -ne 0 ]; then
  echo "tools/test.sh: the 32-bit tests need root: they fetch the 32-bit Wine into /opt and run it in namespaces where they mount it; run as root, or run tools/test.sh x86_64 for the 64-bit tests alone" >&2
  exit 1
fi
mkdir -p build/runs

# ---- the run's processes ----

started_at() { # <pid>: its start time in ticks since boot (a pid that comes back has another)
  local s
  s=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  s=${s##*) }
  set -- $s
  echo "${20}"
}
tree_key=$(printf '%s' "$PWD/build" | sha1sum | cut -c1-16)
run_entry=$tree_key:$$:$(started_at $$)
export OVRIN_TEST_RUNS="${OVRIN_TEST_RUNS:+$OVRIN_TEST_RUNS }$run_entry"
alive() { # <entry>: the run it names still runs
  local rest=${1#*:}
  [ "$(started_at "${rest%%:*}" 2>/dev/null)" = "${rest#*:}" ]
}
live_run() { # <entry>: the run is alive and is not one of the runs this one was started from
  alive "$1" && case " $OVRIN_TEST_RUNS " in *" $1 "*) return 1 ;; *) return 0 ;; esac
}

# The processes (zombies aside) that carry this run's entry, and those that carry an entry of this
# tree whose run no longer runs.
ours() { tools/run-processes.py "$run_entry"; }
leftovers() { tools/run-processes.py --dead "$tree_key"; }
describe() { # <pid>...: one line each
  local pid
  for pid in "$@"; do
    echo "  $pid $({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | cut -c1-150)"
  done
}

# Ends processes found by the given lister. They are stopped first (SIGSTOP), the list read again
# until no new one shows, so that none starts another meanwhile (ctest a test, a script its next
# step); then each is sent SIGTERM and let go on: scripts stop what they run and tidy up, with
# commands of their own that are left to finish. After five seconds what is still there is killed
# and named.
end_all() { # <lister>
  local pids frozen=" " new p i
  for i in $(seq 1 20); do
    new=""
    for p in $($1); do
      case $frozen in *" $p "*) ;; *) new+="$p " ;; esac
    done
    [ -n "$new" ] || break
    kill -STOP $new 2>/dev/null
    frozen+=$new
  done
  [ "$frozen" != " " ] || return 0
  kill -TERM $frozen 2>/dev/null
  kill -CONT $frozen 2>/dev/null
  for i in $(seq 1 10); do
    sleep 0.5
    pids=$($1)
    [ -n "$pids" ] || return 0
  done
  echo "still running five seconds after SIGTERM, killed:"
  describe $pids
  for i in 1 2 3 4 5; do
    kill -KILL $pids 2>/dev/null
    sleep 0.2
    pids=$($1)
    [ -n "$pids" ] || return 0
  done
}

# What displays of the trees' states left when they were killed: an X server's lock and socket stay
# when it cannot remove them; a lock whose server no longer runs is removed.
clear_displays() {
  local display d pid
  for display in build/*/wine*/display build/*/e2e-state/*/display; do
    read -r d 2>/dev/null <"$display" && [ -n "$d" ] || continue
    read -r pid 2>/dev/null <"/tmp/.X$d-lock" || continue
    [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null || continue
    rm -f "/tmp/.X$d-lock" "/tmp/.X11-unix/X$d"
  done
}

# The leftovers of runs of this tree that were killed, ended before anything starts; a run of the
# tree still under way (not one this run was started from) stops this one.
end_killed_runs() {
  local f entry pids
  for f in build/runs/*; do
    [ -f "$f" ] || continue
    entry=${f##*/}
    if live_run "$entry"; then
      echo "tools/test.sh: another run of this tree is under way (pid $(echo "$entry" | cut -d: -f2)): wait for it to end or stop it" >&2
      exit 1
    fi
  done
  pids=$(leftovers)
  if [ -n "$pids" ]; then
    echo "an earlier run of this tree was killed: ending the $(echo $pids | wc -w) processes it left:"
    describe $pids
    end_all leftovers
  fi
  for f in build/runs/*; do
    [ -f "$f" ] || continue
    alive "${f##*/}" && continue
    [ -z "$pids" ] && echo "an earlier run of this tree was killed (pid $(echo "${f##*/}" | cut -d: -f2)): removing what it left"
    rm -rf "build/tmp/${f##*/}"
    rm -f "$f"
  done
  stop_wine
  clear_displays
  [ -z "$pids" ] || rm -rf build/*/e2e-state/*/app
  [ -z "$run32" ] || tools/i386-run.sh --tidy
}
# ---- stages ----

stage_times=""
stage() { # <name> <command> [args...]: runs one stage and notes how long it took
  local name=$1 start=$SECONDS rc=0
  shift
  echo "=== $name"
  if [ "$(type -t "$1")" = function ]; then
    "$@" || rc=$? # its own commands are short, or waited for with wait, which a signal cuts short
  else
    # In the background: a signal to this script is taken at once, not when the command ends.
    "$@" &
    wait $! || rc=$?
  fi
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

# A busy machine makes the run slower, never stopped: every test starts when a place is free,
# whatever the load; the tests' time limits only catch a test that hangs.
say_load() {
  local load
  read -r load _ </proc/loadavg
  echo "load average $load on $(nproc) processors$(awk -v l="$load" -v n="$(nproc)" \
    'BEGIN {if (l > 2 * n) print ": the machine is busy with other work, the tests share its processors and take longer"}')"
}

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

# The Wine servers and displays of the trees' states (the prefix of tools/run.sh, wine-user, is the
# user's, never the tests'), then every process of the run still there: after a normal end, one is
# named and fails the run.
stop_wine() {
  local tree state pid name
  for tree in "$PWD"/build/x86_64 "$PWD"/build/i686; do
    for state in "$tree"/wine "$tree"/wine-* "$tree"/e2e-state/*; do
      [ -d "$state" ] && [ "$state" != "$tree/wine-user" ] || continue
      # Only where a server or display may still run or have left its folder: the prefix has
      # had a server, or the display's pid runs.
      read -r pid _ 2>/dev/null <"$state/xvfb.pid" && kill -0 "$pid" 2>/dev/null ||
        { read -r name 2>/dev/null <"$state/prefix/wineserver" && [ -d "/tmp/$name" ]; } || continue
      cmake/wine-run.sh --stop "$state"
    done
  done
}
ending=0
stop_run() {
  local left rc=0
  if [ "$ending" -ne 0 ]; then
    end_all ours # a failure or a signal: first, so that nothing starts anything new
    stop_wine
  else
    stop_wine
    for _ in $(seq 1 10); do # a display just told to end may take a moment
      left=$(ours)
      [ -n "$left" ] || break
      sleep 0.5
    done
    if [ -n "$left" ]; then
      echo "still running after the stop:"
      describe $left
      rc=1
    fi
  fi
  end_all ours
  clear_displays
  rm -rf build/*/e2e-state/*/app # the end-to-end runs' folders, of a run killed before it could
  [ -z "$run32" ] || tools/i386-run.sh --tidy
  rm -rf "$TMPDIR"
  rm -f "build/runs/$run_entry"
  return $rc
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
# that reading it mounts nothing on the machine. The run must leave it as it found it. Only root
# can read it so, and only the 32-bit stage and the tests of its script touch it.
binfmt_table() {
  [ "$(id -u)" -eq 0 ] || return 0
  unshare --mount --propagation private sh -c 'd=/proc/sys/fs/binfmt_misc
    [ -f $d/status ] || mount -t binfmt_misc binfmt_misc $d 2>/dev/null || exit 0
    for f in $d/*; do [ "${f##*/}" = register ] || { echo "== ${f##*/}"; cat "$f"; }; done' 2>/dev/null || :
}
check_machine() {
  local now
  now=$(binfmt_table)
  [ "$now" = "$binfmt_before" ] && return 0
  echo "the machine's binfmt_misc table differs from what it was before the run:"
  diff <(echo "$binfmt_before") <(echo "$now") | sed -n 's/^[<>]/ &/p'
  return 1
}

# Before anything else: what runs killed before left, ended; then what the machine is like.
end_killed_runs
touch "build/runs/$run_entry"
binfmt_before=$(binfmt_table)
# Whatever the tools write to the temporary directory (the compilers' files among them) stays in
# the tree, in a folder of the run's own.
export TMPDIR="$PWD/build/tmp/$run_entry"
mkdir -p "$TMPDIR"

# However the run ends (a failed stage, a signal), what it started is ended and the machine is
# checked, then the stage times are printed. Further signals cannot cut that short.
signal=""
finish() {
  local rc=$?
  trap '' INT TERM HUP
  trap - EXIT
  [ -z "$signal" ] || echo "=== stopped by SIG$signal: ending what the run started"
  ending=$rc
  stage stop stop_run || rc=1
  stage machine check_machine || rc=1
  printf "\nstage times:\n%b" "$stage_times"
  exit $rc
}
trap finish EXIT
trap 'signal=INT; exit 130' INT
trap 'signal=TERM; exit 143' TERM
trap 'signal=HUP; exit 129' HUP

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
# The test command's own test of its stops, before the tests (its runs are stopped early and
# leave their logs where the tests then write theirs); not in the runs it starts.
if [ -z "${OVRIN_TEST_STOPPING:-}" ]; then
  stage stops tests/tools/stopped_runs.sh $([ -n "$run32" ] || echo x86_64) || rc=1
fi
[ -z "$run64" ] || start_whole x86_64
[ -z "$run32" ] || start_i686
say_load
if [ -n "$run64" ]; then
  stage tests bash -c 'cd build/x86_64 && ctest --output-on-failure -j "$(nproc)" --timeout 1800' || rc=1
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
