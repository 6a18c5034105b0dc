#!/usr/bin/env bash
# When a tool window goes away (the layer manager closed with its close box, the Transform dialog
# ended by Do), the keyboard must belong to the image window again, not to its status pop-up: the
# image window is the foreground window, Alt+F (no accelerator: the system's menu key) opens its
# menu and Ctrl+Z still undoes. Real mouse and keyboard.
#   keys_after_tool_windows.sh <wine-run.sh> <wine state dir> <application dir> <driver.exe>
set -u
run=$1 state=$2 appsrc=$3 driver=$4
. "$(dirname "$0")/common.sh"
printf 'lang 0\nNewImageX 300\nNewImageY 200\nNewImageBackground 1\nDrawMethod EllipseFill\n' >"$app/ovrin.cfg"
printf '1280 1024\n"swzinc.ovp" 920 100 1\n' >"$app/Stat/subwin.pin"

"$run" "$state" "$app/ovrin.exe" >"$app/run.log" 2>&1 &
"$run" "$state" "$driver" wait OvrinMAIN 30000 || fail "the main window did not appear"
display=":$(cat "$state/display")"
"$run" "$state" "$driver" shown Swzinc 10000 || fail "the layer manager is not shown"
"$run" "$state" "$driver" click OvrinMAIN 11 16 || fail "could not click the tool bar"
"$run" "$state" "$driver" press "Create New Image" 3003 10000 || fail "the new-image dialog did not open"
"$run" "$state" "$driver" shown OvrinEDIT 10000 || fail "no image window shows the new picture"
"$run" "$state" "$driver" shown StatWin 10000 || fail "the image window has no status pop-up"

# Waits until the foreground window is of the class, at most ten seconds; prints the class it has.
active() { # <class>
  local now
  for _ in $(seq 1 40); do
    now=$("$run" "$state" "$driver" active | tr -d '\r')
    [ "$now" = "$1" ] && break
    sleep 0.25
  done
  echo "$now"
}
# Alt+F opens the image window's File menu: a menu pop-up is then the top window; Escape ends it.
menu_key() {
  DISPLAY="$display" xdotool key alt+f || return 1
  local top
  for _ in $(seq 1 40); do
    top=$("$run" "$state" "$driver" order | tr -d '\r' | head -1)
    [ "$top" = "#32768" ] && break
    sleep 0.25
  done
  DISPLAY="$display" xdotool key Escape Escape
  [ "$top" = "#32768" ]
}
keyboard_is_back() { # <after what>
  local now
  now=$(active OvrinEDIT)
  [ "$now" = OvrinEDIT ] || fail "after $1 the foreground window is $now, not the image window"
  menu_key || fail "after $1 Alt+F opened no menu"
}

# A stroke to undo later with Ctrl+Z; the window's client area before and after it.
read -r x y w h <<<"$("$run" "$state" "$driver" where OvrinEDIT | tr -d '\r')"
[ "${h:-0}" -gt 0 ] || fail "no client area"
shot() { import -display "$display" -window root -crop "${w}x${h}+${x}+${y}" +repage "$1" 2>/dev/null; }
shot "$app/blank.png" || fail "no screenshot"
"$run" "$state" "$driver" drag OvrinEDIT 40 40 120 90 || fail "could not draw"
sleep 1
shot "$app/stroke.png" || fail "no screenshot"
drawn=$(compare -metric AE "$app/blank.png" "$app/stroke.png" null: 2>&1)
[ "${drawn:-0}" != 0 ] || fail "the drag drew nothing"

# The layer manager, brought up by a click in its body, closed with the close box of its caption.
"$run" "$state" "$driver" press-mouse Swzinc 285 40 || fail "could not click the layer manager"
[ "$(active Swzinc)" = Swzinc ] || fail "the click did not bring up the layer manager"
read -r left top right bottom <<<"$("$run" "$state" "$driver" rect Swzinc | tr -d '\r')"
DISPLAY="$display" xdotool mousemove $((right - 12)) $((top + 11)) click 1 || fail "could not click"
for _ in $(seq 1 40); do "$run" "$state" "$driver" visible Swzinc || break; sleep 0.25; done
"$run" "$state" "$driver" visible Swzinc && fail "the close box did not close the layer manager"
keyboard_is_back "closing the layer manager"
DISPLAY="$display" xdotool key ctrl+z || fail "could not press Ctrl+Z"
sleep 1
shot "$app/undone.png" || fail "no screenshot"
left_over=$(compare -metric AE "$app/blank.png" "$app/undone.png" null: 2>&1)
[ "$left_over" = 0 ] || fail "Ctrl+Z did not undo the stroke ($left_over pixels differ)"

# The Transform dialog: a transform chosen and started with Do.
"$run" "$state" "$driver" command OvrinMAIN 32062 || fail "could not send Transform"
"$run" "$state" "$driver" choose Transform 3013 Zooming 10000 || fail "could not choose Zooming"
"$run" "$state" "$driver" press Transform 3012 10000 || fail "could not press Do"
"$run" "$state" "$driver" gone "#32770" 10000 || fail "the Transform dialog stayed open after Do"
keyboard_is_back "the Transform dialog's Do"
"$run" "$state" "$driver" menu OvrinEDIT 150 100 1 || fail "could not cancel the transform in its popup"

"$run" "$state" "$driver" command OvrinMAIN 32032 || fail "could not send Quit"
"$run" "$state" "$driver" press "?" 7 5000 >/dev/null 2>&1 # a save question for the picture: no
"$run" "$state" "$driver" gone OvrinMAIN 30000 || fail "the program did not end after Quit"
stop_all
echo "keys after tool windows: ok"
