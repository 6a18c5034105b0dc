#!/usr/bin/env bash
# When a tool window goes away (the layer manager closed with its close box; the Transform dialog
# ended by Do, by its close box, by Escape or Enter) the keyboard must belong to the image window
# again: it is the foreground window, Alt+F (no accelerator: the system's menu key) opens its menu
# and Ctrl+Z still undoes. Each time the user has first clicked in the picture and then on the main
# window's caption, which puts the item window first in the window order, where the system looks
# for a window to activate when the active one goes. The Transform dialog takes Enter as Do, Escape
# as Cancel and moves between its controls with Tab. Real mouse and keyboard.
#   keys_after_tool_windows.sh <wine-run.sh> <wine state dir> <application dir> <driver.exe>
set -u
run=$1 state=$2 appsrc=$3 driver=$4
. "$(dirname "$0")/common.sh"
printf 'lang 0\nNewImageX 300\nNewImageY 200\nNewImageBackground 1\nDrawMethod EllipseFill\n' >"$app/ovrin.cfg"
printf '1280 1024\n"swzinc.ovp" 920 100 1\n' >"$app/Stat/subwin.pin"

start_program "$app/run.log"
"$run" "$state" "$driver" wait OvrinMAIN 30000 || fail "the main window did not appear"
export DISPLAY=":$(cat "$state/display")"
"$run" "$state" "$driver" shown Swzinc 10000 || fail "the layer manager is not shown"
"$run" "$state" "$driver" click OvrinMAIN 11 16 || fail "could not click the tool bar"
"$run" "$state" "$driver" press "Create New Image" 3003 10000 || fail "the new-image dialog did not open"
"$run" "$state" "$driver" shown OvrinEDIT 10000 || fail "no image window shows the new picture"
"$run" "$state" "$driver" shown StatWin 10000 || fail "the image window has no status pop-up"

. "$(dirname "$0")/keyboard.sh"
# The user's way to the main window: a click on its caption. It brings the item window up first in
# the window order, above the image window.
read -r main_left main_top _ <<<"$("$run" "$state" "$driver" rect OvrinMAIN | tr -d '\r')"
to_main_window() { # <when>
  xdotool mousemove $((main_left + 300)) $((main_top + 10)) click 1
  [ "$(active OvrinMAIN)" = OvrinMAIN ] || fail "$1: a click on the main window's caption did not activate it"
  [ "$(first_in_order ItemWin)" = ItemWin ] || fail "$1: the item window is not first in the window order"
}
close_box() { # <class>
  local left top right bottom
  read -r left top right bottom <<<"$("$run" "$state" "$driver" rect "$1" | tr -d '\r')"
  xdotool mousemove $((right - 12)) $((top + 11)) click 1
}
# Opens the Transform dialog with Ctrl+T and waits until it is the active window.
transform_dialog() { # <when>
  xdotool key ctrl+t
  "$run" "$state" "$driver" shown "#32770" 10000 || fail "$1: Ctrl+T opened no Transform dialog"
  [ "$(active "#32770")" = "#32770" ] || fail "$1: the Transform dialog is not the active window"
}
dialog_gone() { # <when>
  "$run" "$state" "$driver" gone "#32770" 10000 || fail "the Transform dialog stayed open after $1"
}

picture_shown
shot "$app/blank.png" || fail "no screenshot"

# A stroke to undo later with Ctrl+Z: the click in the picture.
"$run" "$state" "$driver" drag OvrinEDIT 40 40 120 90 || fail "could not draw"
[ "$(differs_from "$app/blank.png" changed)" != 0 ] || fail "the drag drew nothing"
to_main_window "before the layer manager"
# The layer manager, brought up by a click in its body, closed with the close box of its caption.
"$run" "$state" "$driver" press-mouse Swzinc 285 40 || fail "could not click the layer manager"
[ "$(active Swzinc)" = Swzinc ] || fail "the click did not bring up the layer manager"
close_box Swzinc
manager_hidden() { ! "$run" "$state" "$driver" visible Swzinc; }
wait_until "the close box did not close the layer manager" manager_hidden
keyboard_is_back "closing the layer manager"
xdotool key ctrl+z || fail "could not press Ctrl+Z"
left_over=$(differs_from "$app/blank.png" same)
[ "$left_over" = 0 ] || fail "Ctrl+Z did not undo the stroke ($left_over pixels differ)"

# The Transform dialog: a transform chosen and started with the Do button.
to_main_window "before Do"
transform_dialog "before Do"
"$run" "$state" "$driver" choose Transform 3013 Zooming 10000 || fail "could not choose Zooming"
"$run" "$state" "$driver" press Transform 3012 10000 || fail "could not press Do"
dialog_gone "Do"
keyboard_is_back "the Transform dialog's Do"
"$run" "$state" "$driver" menu OvrinEDIT 150 100 1 || fail "could not cancel the transform in its popup"

# Closed with its close box.
to_main_window "before the close box"
transform_dialog "before the close box"
close_box "#32770"
dialog_gone "its close box"
keyboard_is_back "the Transform dialog's close box"

# Escape cancels it.
to_main_window "before Escape"
transform_dialog "before Escape"
xdotool key Escape
dialog_gone "Escape"
keyboard_is_back "Escape in the Transform dialog"

# Tab goes from the list to Do, then to Cancel, where Enter presses Cancel: no transform started,
# so Ctrl+T opens the dialog again (it does nothing while a transform runs).
transform_dialog "before Tab"
"$run" "$state" "$driver" choose Transform 3013 Zooming 10000 || fail "could not choose Zooming"
xdotool key Tab Tab Return
dialog_gone "Tab, Tab and Enter"
keyboard_is_back "Cancel chosen with Tab and Enter"

# Enter in the list is Do.
to_main_window "before Enter"
transform_dialog "before Enter"
"$run" "$state" "$driver" choose Transform 3013 Zooming 10000 || fail "could not choose Zooming"
xdotool key Return
dialog_gone "Enter"
keyboard_is_back "Enter in the Transform dialog"
"$run" "$state" "$driver" menu OvrinEDIT 150 100 1 || fail "could not cancel the transform in its popup"

"$run" "$state" "$driver" command OvrinMAIN 32032 || fail "could not send Quit"
"$run" "$state" "$driver" dismiss "?" 7 OvrinMAIN || fail "the program did not end after Quit" # a save question for the picture: no
stop_all
echo "keys after tool windows: ok"
