#!/usr/bin/env bash
# The driver's answer to a box that is found before it is ready: the text it prints is the one the
# box shows, not what the box held while it was being made, and OK ends the box's program.
#   answer_box.sh <wine-run.sh> <wine state dir> <application dir> <driver.exe> <slow_box.exe>
set -u
run=$1 state=$2 appsrc=$3 driver=$4 slow=$5
. "$(dirname "$0")/common.sh"
"$run" "$state" "$slow" >"$app/run.log" 2>&1 &
pid=$!
said=$("$run" "$state" "$driver" answer Error 30000) || fail "the driver did not answer the box"
echo "$said" | tr -d '\r' | grep -qx "the slow box's text" || fail "the driver read the box before it was ready:
$said"
ended "$pid" "the box was not closed by its OK"
wait "$pid" || fail "the box was not answered with OK"
echo "answer to a slow box: ok"
