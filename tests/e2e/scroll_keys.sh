#!/usr/bin/env bash
# Makes a picture that fits its window in the real program, presses the arrow keys on the system's
# keyboard and checks that the window shows the same as before: nothing scrolls past the picture's
# edges into the margins. A shot of the window after the keys is kept.
#   scroll_keys.sh <wine-run.sh> <wine state dir> <application dir> <driver.exe> <artifact dir>
set -u
run=$1 state=$2 appsrc=$3 driver=$4 artifacts=$5
. "$(dirname "$0")/common.sh"
printf 'lang 0\nNewImageX 300\nNewImageY 200\n' >"$app/ovrin.cfg"
mkdir -p "$artifacts"

start_program "$app/run.log"
"$run" "$state" "$driver" wait OvrinMAIN 30000 || fail "the main window did not appear"
display=":$(cat "$state/display")"
"$run" "$state" "$driver" click OvrinMAIN 11 16 || fail "could not click the tool bar"
"$run" "$state" "$driver" press "Create New Image" 3003 10000 || fail "the tool bar did not open the new-image dialog"
"$run" "$state" "$driver" shown OvrinEDIT 10000 || fail "no image window shows the new picture"
# Drawn before it is shot and given keys: a window just shown is not yet drawn on a busy machine.
"$run" "$state" "$driver" drawn OvrinEDIT || fail "the program did not draw the new picture's window"
read -r x y w h <<<"$("$run" "$state" "$driver" where OvrinEDIT)" || fail "no client area"
[ "${w:-0}" -gt 0 ] || fail "no client area"
shot() { import -display "$display" -window root -crop "${w}x${h}+${x}+${y}" +repage "$1" 2>/dev/null; }
# The display shows what the program drew in its own time: shot until two shots, with the program
# drawn between them, agree.
settled() {
  shot "$app/before.png" || return 1
  "$run" "$state" "$driver" drawn OvrinEDIT || fail "the program did not draw the picture's window"
  shot "$app/again.png" || return 1
  [ "$(compare -metric AE "$app/before.png" "$app/again.png" null: 2>&1)" = 0 ]
}
wait_until "the picture's window does not come to rest" settled
# The keys, each taken by the program before the next, then the window drawn again: whatever they
# moved is on the screen by then.
"$run" "$state" "$driver" keys OvrinEDIT 38 37 38 37 -- drawn OvrinEDIT || fail "the program did not take the arrow keys"
shot "$artifacts/ovrin-scroll-keys.png" || fail "no screenshot"
differ=$(compare -metric AE "$app/before.png" "$artifacts/ovrin-scroll-keys.png" null: 2>&1)
[ "$differ" = 0 ] || fail "the arrow keys moved a picture that fits its window ($differ pixels changed)"

"$run" "$state" "$driver" command OvrinMAIN 32032 || fail "could not send Quit"
"$run" "$state" "$driver" gone OvrinMAIN 30000 || fail "the program did not end after Quit"
stop_all
echo "arrow keys on a picture that fits: ok"
