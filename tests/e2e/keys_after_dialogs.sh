#!/usr/bin/env bash
# When a dialog owned by the hidden owner of the image windows ends ("Create New Image" cancelled,
# the Lighting dialog, the Save's question about a layered picture in a one-image format, with each
# of its answers) the system gives the activation to that hidden owner: the keyboard must belong to
# the picture again. It is the foreground window, Alt+F opens its menu and Ctrl+Z takes back the
# stroke drawn before the dialog. Before any picture, the same for a dialog owned by the hidden
# picture window, where the keys belong to the main window. Real mouse and keyboard.
#   keys_after_dialogs.sh <wine-run.sh> <wine state dir> <application dir> <driver.exe>
set -u
run=$1 state=$2 appsrc=$3 driver=$4
. "$(dirname "$0")/common.sh"
printf 'lang 0\nNewImageX 300\nNewImageY 200\nNewImageBackground 1\nDrawMethod EllipseFill\n' >"$app/ovrin.cfg"

start_program "$app/run.log"
"$run" "$state" "$driver" wait OvrinMAIN 30000 || fail "the main window did not appear"
export DISPLAY=":$(cat "$state/display")"
"$run" "$state" "$driver" shown OvrinMAIN 10000 || fail "the main window is not shown"
. "$(dirname "$0")/keyboard.sh"

# With no picture yet the commands of the main window's menu go to the hidden picture window, which
# owns their dialogs: the keys go back to the main window.
[ "$(active OvrinMAIN)" = OvrinMAIN ] || fail "the main window is not the foreground window at the start"
"$run" "$state" "$driver" tell OvrinMAIN 32085 || fail "could not pick Manage Plug-in directory"
"$run" "$state" "$driver" press "Plug-in directory" 3000 10000 || fail "the plug-in directory dialog did not open"
"$run" "$state" "$driver" gone "#32770" 10000 || fail "Cancel did not close the plug-in directory dialog"
keyboard_is_back "the plug-in directory dialog with no picture" OvrinMAIN

"$run" "$state" "$driver" click OvrinMAIN 11 16 || fail "could not click the tool bar"
"$run" "$state" "$driver" press "Create New Image" 3003 10000 || fail "the new-image dialog did not open"
"$run" "$state" "$driver" shown OvrinEDIT 10000 || fail "no image window shows the new picture"
picture_shown

# A stroke drawn with the mouse (which activates the picture), the dialog run, then the keys:
# Alt+F opens the picture's menu and Ctrl+Z takes the stroke back.
stroke() { # <before what>
  shot "$app/before.png" || fail "no screenshot"
  "$run" "$state" "$driver" drag OvrinEDIT 40 40 120 90 || fail "could not draw before $1"
  [ "$(differs_from "$app/before.png" changed)" != 0 ] || fail "the drag before $1 drew nothing"
}
undo_works() { # <after what>
  keyboard_is_back "$1"
  xdotool key ctrl+z || fail "could not press Ctrl+Z"
  local left_over
  left_over=$(differs_from "$app/before.png" same)
  [ "$left_over" = 0 ] || fail "after $1 Ctrl+Z did not undo the stroke ($left_over pixels differ)"
}

stroke "Create New Image"
xdotool key ctrl+n
"$run" "$state" "$driver" press "Create New Image" 2 10000 || fail "Ctrl+N opened no new-image dialog"
"$run" "$state" "$driver" gone "#32770" 10000 || fail "Cancel did not close the new-image dialog"
undo_works "Create New Image cancelled"

stroke "the Lighting dialog"
"$run" "$state" "$driver" tell OvrinEDIT 32087 || fail "could not pick Set Lighting"
"$run" "$state" "$driver" press Lighting 1 10000 || fail "the Lighting dialog did not open"
"$run" "$state" "$driver" gone "#32770" 10000 || fail "OK did not close the Lighting dialog"
undo_works "the Lighting dialog"

# A layer makes the picture one that a BMP file cannot hold: saved as BMP, the Save asks what to do.
xdotool key ctrl+shift+n
n=0
for answer in 3019:Cancel 3000:Merge 3018:"Layer Save"; do
  n=$((n + 1))
  stroke "saving ($n)"
  xdotool key ctrl+s
  "$run" "$state" "$driver" filetype "Save As" 3 10000 -- \
    type "Save As" "Z:$(echo "$app/saved$n.bmp" | tr / '\\')" 5000 || fail "Ctrl+S opened no save dialog"
  "$run" "$state" "$driver" press Save "${answer%%:*}" 10000 || fail "no question about the layered picture"
  "$run" "$state" "$driver" gone "#32770" 10000 || fail "the question stayed open after ${answer#*:}"
  undo_works "the Save's question answered ${answer#*:}"
done
[ ! -e "$app/saved1.bmp" ] || fail "Cancel saved the picture"
for n in 2 3; do
  [ "$(head -c 2 "$app/saved$n.bmp" 2>/dev/null)" = BM ] || fail "answer $n wrote no BMP file"
done

"$run" "$state" "$driver" command OvrinMAIN 32032 || fail "could not send Quit"
"$run" "$state" "$driver" dismiss "?" 7 OvrinMAIN || fail "the program did not end after Quit" # a save question for the picture: no
stop_all
echo "keys after dialogs: ok"
