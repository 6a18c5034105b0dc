#!/usr/bin/env bash
# The driver's drag against a window that is slow to take each move: every one of the ten steps
# reaches the window, in order, before the next, and the release comes after the last, at the end
# point. A drag whose steps run ahead of the program ends short or skips steps.
#   pointer_steps.sh <wine-run.sh> <wine state dir> <application dir> <driver.exe> <slow_pointer.exe>
set -u
run=$1 state=$2 appsrc=$3 driver=$4 slow=$5
. "$(dirname "$0")/common.sh"
log="$app/steps.log"
"$run" "$state" "$slow" "Z:$(echo "$log" | tr / '\\')" >"$app/run.log" 2>&1 &
"$run" "$state" "$driver" wait SlowPointer 30000 || fail "the slow window did not appear"
"$run" "$state" "$driver" shown SlowPointer 30000 || fail "the slow window is not shown"
"$run" "$state" "$driver" drag SlowPointer 20 30 220 130 || fail "the drag did not end"
# Ten steps of 20 x 10 from the press: what the window took from the press on, a move to the place
# it already had dropped (the system may repeat one after a button).
expected=$(echo "down 20 30"; for i in $(seq 1 10); do echo "move $((20 + 20 * i)) $((30 + 10 * i))"; done; echo "up 220 130")
seen=$(tr -d '\r' <"$log" | sed -n '/^down /,$p' |
  awk '{at = $2 " " $3} $1 != "move" || at != last {print} {last = at}')
[ "$seen" = "$expected" ] || fail "the window took the drag otherwise:
$seen"
stop_all
echo "pointer steps: ok"
