#!/usr/bin/env bash
# The test command stopped the ways people stop it leaves nothing behind. A run of tools/test.sh of
# this tree is started in a process group of its own, as from a terminal, and once its tests are
# under way (the test programs run whole under their time limit, an end-to-end run with its display
# and Wine server, and the 32-bit stage in its namespaces) it is stopped: Ctrl+C (SIGINT to the
# group), SIGTERM to the script, the terminal closed (SIGHUP to the group). Once it has ended no
# process that carries its entry is left, nor its display's files, nor anything it made in the
# machine's temporary directory, its mounts and binfmt_misc entries; its own folders in the tree are
# gone. Then a run is killed with SIGKILL, which nothing catches: what it left is ended by the next
# run before that one starts anything, and that run, stopped in turn, leaves nothing either.
# tools/test.sh runs this before its tests; the runs here find it started from within a run and do
# not run it again.
#   stopped_runs.sh [x86_64]      the target given to the runs (both when none)
set -u
cd "$(dirname "$0")/../.."
target=${1:-}
export OVRIN_TEST_STOPPING=1 # the runs started here do not test their stops again
key=$(printf '%s' "$PWD/build" | sha1sum | cut -c1-16) # as tools/test.sh makes it
fail() { echo "FAIL: $*"; exit 1; }
started_at() { local s; s=$(cat "/proc/$1/stat" 2>/dev/null) || return 1; s=${s##*) }; set -- $s; echo "${20}"; }

# The processes (zombies aside) that carry an entry, with their command lines: every process a run
# started carries it.
carrying() { tools/run-processes.py "$1" --long; }

# What the run's processes are, by kind, and the namespaces they are in besides the machine's.
kinds() { tools/run-processes.py "$1" --kinds; }

# The machine where a run could change it: the mounts of binfmt_misc and overlays, the binfmt_misc
# table (read in a mount namespace of this test's own), the temporary directory's end-to-end and
# Wine folders. Other work on the machine may change the rest, and even these: what is compared is
# what a run of this tree could have made.
binfmt_entries() {
  [ "$(id -u)" -eq 0 ] || return 0
  unshare --mount --propagation private sh -c 'd=/proc/sys/fs/binfmt_misc
    [ -f $d/status ] || mount -t binfmt_misc binfmt_misc $d 2>/dev/null || exit 0
    for f in $d/*; do [ "${f##*/}" = register ] || { echo "== ${f##*/}"; cat "$f"; }; done' 2>/dev/null
}
machine() {
  echo "-- mounts"; cut -d' ' -f5,9- /proc/1/mountinfo | grep -E 'binfmt_misc|overlay' | sort
  echo "-- binfmt_misc"; binfmt_entries
  echo "-- /tmp"; (cd /tmp && ls -d ovrin-* wine-* .wine-* 2>/dev/null) | sort
}
# The displays the tree's states used: a lock in /tmp whose server is the run's, or whose server
# has gone without removing it (the number may have gone to another server meanwhile, which may be
# starting or ending: a lock is looked at twice).
displays_left() { # <entry>
  local display d pid
  for display in build/*/wine*/display build/*/e2e-state/*/display; do
    read -r d 2>/dev/null <"$display" && [ -n "$d" ] || continue
    for look in 1 2; do
      read -r pid 2>/dev/null <"/tmp/.X$d-lock" || continue 2
      { kill -0 "$pid" 2>/dev/null && ! grep -qzF -- "$1" "/proc/$pid/environ" 2>/dev/null; } && continue 2
      [ $look = 2 ] || sleep 1
    done
    echo "display :$d (/tmp/.X$d-lock, server $pid)"
  done
}

# The machine's side in a line: the mounts of binfmt_misc and overlays, the binfmt_misc entries,
# the end-to-end and Wine folders in /tmp.
summary() {
  local m=$(machine)
  echo "mounts of binfmt_misc or overlay: $(sed -n '/^-- mounts/,/^-- binfmt/p' <<<"$m" | grep -vc '^--');" \
    "binfmt_misc entries: $(sed -n '/^-- binfmt/,/^-- \/tmp/p' <<<"$m" | grep -c '^== ');" \
    "/tmp end-to-end and Wine folders: $(sed -n '/^-- \/tmp/,$p' <<<"$m" | grep -vc '^--')"
}

# Starts a run in a process group of its own, SIGINT taken as a terminal's job takes it (a script's
# background job would ignore it); prints its pid.
start_run() { # <log>
  python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.setsid()
os.execvp(sys.argv[1], sys.argv[1:])' tools/test.sh $target >"$1" 2>&1 &
  echo $!
}
# Waits until the run's tests are under way: every kind of process named is there.
under_way() { # <entry> <log>
  local now kinds kind missing
  kinds="run-whole.sh ctest Xvfb wineserver"
  [ "$target" = x86_64 ] || kinds+=" test-i686.sh run-whole.sh.i686"
  for _ in $(seq 1 2400); do # a hang guard: half a second a look
    now=$(carrying "$1")
    missing=""
    for kind in $kinds; do
      grep -q -- "$kind" <<<"$now" || missing+=" $kind"
    done
    [ -n "$missing" ] || return 0
    grep -q '^stage times:' "$2" && fail "the run ended before its tests were under way:$(tail -20 "$2")"
    sleep 0.5
  done
  fail "the run's tests were not under way (missing:$missing): $(tail -20 "$2")"
}
ended() { # <pid>: waits until it has ended
  for _ in $(seq 1 1200); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.5; done
  fail "the run $1 did not end"
}
# Nothing of the run is left.
nothing_left() { # <entry> <what> <machine before> <log>
  local left now
  left=$(carrying "$1")
  [ -z "$left" ] || fail "$2 left processes running:
$left
$(tail -30 "$4")"
  now=$(machine)
  [ "$now" = "$3" ] || fail "$2 left the machine changed:
$(diff <(echo "$3") <(echo "$now"))"
  now=$(displays_left "$1")
  [ -z "$now" ] || fail "$2 left the files of a display: $now"
  [ ! -e "build/runs/$1" ] || fail "$2 left its note build/runs/$1"
  [ ! -e "build/tmp/$1" ] || fail "$2 left its temporary folder build/tmp/$1"
  ls -d build/*/e2e-state/*/app 2>/dev/null | grep -q . && fail "$2 left end-to-end folders: $(ls -d build/*/e2e-state/*/app)"
  return 0
}

mkdir -p build/stops
echo "before: $(summary)"
for how in INT:group TERM:script HUP:group; do
  signal=${how%%:*}
  log=build/stops/$signal.log
  before=$(machine)
  pid=$(start_run "$log")
  entry=$key:$pid:$(started_at "$pid")
  under_way "$entry" "$log"
  running=$(kinds "$entry")
  start=$SECONDS
  if [ "${how#*:}" = group ]; then kill -s "$signal" -- "-$pid"; else kill -s "$signal" "$pid"; fi
  ended "$pid"
  echo "SIG$signal to the $([ "${how#*:}" = group ] && echo "run's group" || echo script), its processes $running: the run ended in $((SECONDS - start)) s"
  grep -q "^=== stopped by SIG$signal" "$log" || fail "the run did not say it was stopped by SIG$signal: $(tail -20 "$log")"
  nothing_left "$entry" "SIG$signal" "$before" "$log"
  echo "  after: its processes $(kinds "$entry"); $(summary)"
done

# SIGKILL to the group: what it leaves is ended by the next run, which says so.
before=$(machine)
pid=$(start_run build/stops/KILL.log)
entry=$key:$pid:$(started_at "$pid")
under_way "$entry" build/stops/KILL.log
running=$(kinds "$entry")
kill -s KILL -- "-$pid"
ended "$pid"
echo "SIGKILL to the run's group, its processes $running: $(kinds "$entry") outlive it"
next=$(start_run build/stops/next.log)
next_entry=$key:$next:$(started_at "$next")
for _ in $(seq 1 1200); do
  grep -q '^=== deps' build/stops/next.log && break
  kill -0 "$next" 2>/dev/null || break
  sleep 0.5
done
grep -q "^an earlier run of this tree was killed" build/stops/next.log ||
  fail "the next run did not say it ended what the killed run left: $(head -20 build/stops/next.log)"
left=$(carrying "$entry")
[ -z "$left" ] || fail "the next run started with the killed run's processes still running:
$left"
echo "  the next run: $(grep -m1 '^an earlier run of this tree was killed' build/stops/next.log)"
kill -s TERM "$next"
ended "$next"
nothing_left "$entry" "SIGKILL" "$before" build/stops/KILL.log
nothing_left "$next_entry" "the run after SIGKILL" "$before" build/stops/next.log
echo "  after the next run's SIGTERM: the killed run's processes $(kinds "$entry"), the next run's $(kinds "$next_entry"); $(summary)"
echo "every stop leaves nothing behind: ok"
