# Shared by the end-to-end scripts: sourced after run, state and appsrc are set.
# wineserver takes only an absolute prefix: a script started by hand with a relative state
# directory still stops what it started.
case $state in /*) ;; *) state=$PWD/$state ;; esac
# An instance left by an earlier run would take over this one (a second start hands its command
# line over): none may live in the prefix before a run or after a failure.
stop_all() {
  rm -f "$state/server" # the next start makes a persistent server again (cmake/wine-run.sh)
  # The server's socket lies in Wine's folder of /tmp (cmake/wine-run.sh).
  WINEPREFIX="$state/prefix" TMPDIR=/tmp /usr/lib/wine/wineserver -k >/dev/null 2>&1
  WINEPREFIX="$state/prefix" TMPDIR=/tmp /usr/lib/wine/wineserver -w >/dev/null 2>&1 # gone before the next test starts
}
fail() { echo "FAIL: $*"; stop_all; exit 1; }
# Every wait of the scripts is for something expected and ends as soon as it comes; its limit is
# only a hang guard, far beyond what a machine at load 60 on 8 processors needs, as the driver's
# (tests/e2e/driver.cpp). A slower build (the 32-bit one, under the emulator) scales it.
wait_scale=${OVRIN_WAIT_SCALE:-1}
guard=$((180 * wait_scale))

# A test registered with a state directory of its own (OVRIN_WINE_TEMPLATE is set for it) starts
# on a fresh prefix and display and stops both when it ends, however it ends; one that shares the
# tree's state (and so runs alone) only stops the program's processes.
own_state=${OVRIN_WINE_TEMPLATE:+1}
finish() {
  [ -n "$own_state" ] && "$run" --stop "$state"
  [ -n "${KEEP_E2E:-}" ] || rm -rf "$app"
}

# A fresh application directory in $app, inside the state directory (so in the build tree, where
# a run that was killed leaves it to the next), removed at the end unless KEEP_E2E is set.
app=$state/app
trap finish EXIT
# Stopped (the test command ends a run so), the script still stops what it started and removes
# its folder.
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP
[ -d "$state/prefix" ] && stop_all
if [ -n "$own_state" ]; then
  "$run" --stop "$state" # left by a run that was killed
  rm -rf "$state/prefix"
fi
rm -rf "$app" && mkdir -p "$app" && cp -r "$appsrc"/. "$app"/ || fail "could not make the application directory $app"
rm -f "$app/ovrin.cfg"

# The program under test started in the background: $program is its run's pid, whose status
# "wait" gives. While it runs, the file $running is there, and every wait of the driver and of
# the scripts ends, failing, once the file of the latest start is gone (what they wait for can no
# longer come).
program="" running="" starts=0
unset OVRIN_E2E_RUNNING
rm -f "$state"/running.*
start_program() { # <log file> <arguments...>
  local log=$1
  shift
  starts=$((starts + 1))
  running=$state/running.$starts
  : >"$running"
  export OVRIN_E2E_RUNNING="Z:$(echo "$running" | tr / '\\')"
  ( "$run" "$state" "$app/ovrin.exe" "$@" >"$log" 2>&1; rc=$?; rm -f "$running"; exit $rc ) &
  program=$!
}
program_ended() { [ -n "$program" ] && [ ! -e "$running" ]; }

# Runs a test until it holds, every tenth of a second; fails with the message once the hang guard
# has passed, or once the program under test has ended without it holding.
wait_until() { # <message> <command...>
  local message=$1 until=$((SECONDS + guard)) ended
  shift
  while :; do
    program_ended && ended=1 || ended=""
    "$@" && return 0
    [ -n "$ended" ] && fail "$message (the program ended)"
    ((SECONDS < until)) || fail "$message (not within $guard s)"
    sleep 0.1
  done
}
# Waits until a file is newer than another (one the test made older first), then until the
# program has taken what it was doing: the file is then written whole.
written() { # <file> <older file> <message>
  wait_until "$3" test "$1" -nt "$2"
  [ -z "$program" ] || program_ended || "$run" "$state" "$driver" taken OvrinMAIN ||
    fail "$3 (the program did not come back from writing it)"
}
# Waits until a process of the shell has ended.
ended() { # <pid> <message>
  local until=$((SECONDS + guard))
  while kill -0 "$1" 2>/dev/null; do
    ((SECONDS < until)) || fail "$2 (not within $guard s)"
    sleep 0.1
  done
}

# Raises the shown window of a class and takes a screenshot of the whole screen into a file; leaves
# the window's rectangle (left top right bottom) in $shot_rect. Without a window manager Wine leaves
# an owned pop-up's X window below its owner's when the owner comes up later: raised, as a click
# would. What the raise uncovers is drawn in the program's own time: callers look again until the
# screenshot shows what they wait for (shot_until).
shot_rect=""
shoot_window() { # <class> <screenshot file>
  local left top right bottom xwin display=":$(cat "$state/display")"
  shot_rect=$("$run" "$state" "$driver" rect "$1" | tr -d '\r') || return 1
  read -r left top right bottom <<<"$shot_rect"
  xwin=$(xwininfo -display "$display" -root -children |
    awk -v g="$((right - left))x$((bottom - top))+$left+$top" 'index($0, g) {print $1; exit}')
  [ -n "$xwin" ] && DISPLAY="$display" xdotool windowraise "$xwin"
  import -display "$display" -window root "$2" 2>/dev/null
}
# Screenshots of the window until the check, given the file and the window's rectangle, holds;
# what the check said of the last look is left beside the screenshot.
shot_until() { # <message> <class> <screenshot file> <check command...>
  local message=$1 cls=$2 file=$3
  shift 3
  shot_holds() { shoot_window "$cls" "$file" && "$@" "$file" $shot_rect >"$file.txt" 2>&1; }
  wait_until "$message (the last look: $file, $file.txt)" shot_holds "$@"
}
