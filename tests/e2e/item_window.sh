#!/usr/bin/env bash
# The item window stays drawn above the main window that owns it, on the screen itself: the program
# started empty, a new image made with Ctrl+N and Enter, its window clicked and then the main
# window's caption, twice over; then a Save As dialog opened and cancelled. Each time the display
# must stack the item window's X window above the main window's, and a screenshot must show the
# item window's colour swatch there: the drawing colour in its inner square, the background colour
# in the ring around it (colours chosen in the configuration, found nowhere else on screen).
#   item_window.sh <wine-run.sh> <wine state dir> <application dir> <driver.exe>
set -u
run=$1 state=$2 appsrc=$3 driver=$4
. "$(dirname "$0")/common.sh"
drawing=00C878 background=FA00FA
cat >"$app/ovrin.cfg" <<'EOF'
lang 0
ColorValue  0   0 200 120     0 255   0   0
ColorValue  1 250   0 250     0 255   0   0
EOF

start_program "$app/run.log"
"$run" "$state" "$driver" wait OvrinMAIN 30000 || fail "the main window did not appear"
"$run" "$state" "$driver" shown ItemWin 10000 || fail "no item window"
export DISPLAY=":$(cat "$state/display")"

# The X windows, topmost first, as "id geometry" lines.
stacking() {
  xwininfo -root -children |
    awk '$1 ~ /^0x/ {for (i = 2; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+[+-]/) {print $1, $i; break}}'
}
# The X window of the shown window of a class, found by its screen rectangle.
xwin() { # <class>
  local left top right bottom
  read -r left top right bottom <<<"$("$run" "$state" "$driver" rect "$1" | tr -d '\r')" || return 1
  stacking | awk -v g="$((right - left))x$((bottom - top))+$left+$top" '$2 == g {print $1; exit}'
}
# The X window of a dialog, by its title, waited for.
titled_xwin() { # <title>
  [ -n "$(xwininfo -root -children | awk -v t="\"$1\":" '$1 ~ /^0x/ && index($0, t) {print $1; exit}')" ]
}
xwin_titled() { # <title> <message>
  wait_until "$2" titled_xwin "$1"
}
# Waits until the display's keyboard focus is on the X window: the program has then handled the
# activation that moved it there, and the restacking that came with it is on the display.
focus_on() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(($1))" ]; }
wait_focus() { # <x window> <what>
  wait_until "the focus never came to $2" focus_on "$1"
}
# Waits until a dialog is the active window. Its X window may not get the display's keyboard focus
# (seen now and then for a dialog opened from the main window, by earlier builds too), while the
# keys still reach it: so it is asked of the program, not of the display.
dialog_active() { [ "$("$run" "$state" "$driver" active | tr -d '\r')" = "#32770" ]; }
wait_dialog() { # <what>
  wait_until "$1 never became the active window" dialog_active
}
# The number of colours in a part of the screenshot, and the colour of its first pixel.
colours() { # <width>x<height>+<x>+<y>
  convert "$app/screen.png" -crop "$1" +repage -depth 8 -format '%k %[hex:p{0,0}]' info:
}
# The item window above the main window on the display, and its swatch's pixels on the screenshot.
item_drawn() {
  local order item_at main_at
  order=$(stacking | awk '{print $1}')
  item_at=$(grep -nx "$item" <<<"$order" | cut -d: -f1)
  main_at=$(grep -nx "$main" <<<"$order" | cut -d: -f1)
  [ -n "$item_at" ] && [ -n "$main_at" ] && [ "$item_at" -lt "$main_at" ] || return 1
  import -window root "$app/screen.png" 2>/dev/null || return 1
  # The swatch is drawn at (2, 2) of the item window: the square from its (3, 3) and the ring above
  # it, both between the 5 x 5 corner cells.
  [ "$(colours "20x20+$((item_left + 7))+$((item_top + 7))")" = "1 $drawing" ] &&
    [ "$(colours "20x3+$((item_left + 7))+$((item_top + 2))")" = "1 $background" ]
}
# The display takes the program's requests in its own time after the focus moved: looked at until
# the item window shows above the main window.
check_screen() { # <when>
  wait_until "$1: the item window ($item) is not drawn above the main window ($main)" item_drawn
}

main=$(xwin OvrinMAIN) item=$(xwin ItemWin)
read -r item_left item_top _ <<<"$("$run" "$state" "$driver" rect ItemWin | tr -d '\r')"
[ -n "$main" ] && [ -n "$item" ] ||
  fail "the display has no window for the main or the item window: $(stacking | tr '\n' ' ')"
wait_focus "$main" "the main window at the start"
check_screen "at the start"

xdotool key ctrl+n
xwin_titled "Create New Image" "Ctrl+N opened no new-image dialog"
wait_dialog "the new-image dialog"
xdotool key Return
"$run" "$state" "$driver" shown OvrinEDIT 10000 || fail "Enter made no image window"
image=$(xwin OvrinEDIT)
read -r left top _ <<<"$("$run" "$state" "$driver" rect OvrinMAIN | tr -d '\r')"
for round in 1 2; do
  "$run" "$state" "$driver" press-mouse OvrinEDIT 30 30 || fail "round $round: could not click the image window"
  wait_focus "$image" "the image window in round $round"
  xdotool mousemove $((left + 300)) $((top + 10)) click 1
  wait_focus "$main" "the main window after a click on its caption in round $round"
  check_screen "round $round, after a click on the main window's caption"
done

"$run" "$state" "$driver" command OvrinMAIN 32027 || fail "could not send Save"
xwin_titled "Save As" "Save opened no Save As dialog"
wait_dialog "the Save As dialog"
"$run" "$state" "$driver" press "Save As" 2 5000 || fail "could not cancel the Save As dialog"
wait_focus "$main" "the main window after the Save As dialog"
check_screen "after the Save As dialog"

"$run" "$state" "$driver" command OvrinMAIN 32032 || fail "could not send Quit"
"$run" "$state" "$driver" gone OvrinMAIN 30000 || fail "the program did not end after Quit"
stop_all
echo "item window: ok"
