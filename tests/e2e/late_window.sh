#!/usr/bin/env bash
# The driver against a window and a dialog that exist before they are shown: a command, a click
# and a press reach each only once it is shown, and a click that hides the window for a while is
# taken once the window is back, not refused for want of a shown window.
#   late_window.sh <wine-run.sh> <wine state dir> <application dir> <driver.exe> <late_window.exe>
set -u
run=$1 state=$2 appsrc=$3 driver=$4 late=$5
. "$(dirname "$0")/common.sh"
log="$app/late.log"
"$run" "$state" "$late" "Z:$(echo "$log" | tr / '\\')" >"$app/run.log" 2>&1 &
pid=$!
"$run" "$state" "$driver" wait LateWindow 30000 || fail "the late window was not made"
"$run" "$state" "$driver" command LateWindow 7 || fail "the command was not given"
"$run" "$state" "$driver" click LateWindow 20 30 || fail "the click was not taken"
"$run" "$state" "$driver" command LateWindow 101 -- press "Late dialog" 1 30000 || fail "the dialog was not pressed"
"$run" "$state" "$driver" command LateWindow 2 || fail "the window was not told to end"
ended "$pid" "the late window did not end"
expected=$(printf '%s\n' shown "command 7 shown" "down 20 30 shown" "up 20 30" shown "command 101 shown" \
  "dialog command 1 shown")
seen=$(tr -d '\r' <"$log")
[ "$seen" = "$expected" ] || fail "the windows took the input otherwise:
$seen"
stop_all
echo "input to late windows: ok"
