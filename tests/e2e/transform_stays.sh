#!/usr/bin/env bash
# A transform stays with the picture it was started on when its dialog closes. Three pictures are
# opened (a red, b green, c blue; c's window newest and first in the order), a's caption is clicked
# where nothing covers it, Ctrl+T opens the Transform dialog, "Zooming" is started with Do: the
# keyboard must then be with a's window, whatever window the system would activate after the
# dialog, and "Do!" from the popup of the picture on top must leave c's pixels blue. Real mouse and
# keyboard.
#   transform_stays.sh <wine-run.sh> <wine state dir> <application dir> <driver.exe>
set -u
run=$1 state=$2 appsrc=$3 driver=$4
. "$(dirname "$0")/common.sh"
printf 'lang 0\nInitZoom 1\n' >"$app/ovrin.cfg"
for p in a:red b:lime c:blue; do
  convert -size 200x150 "xc:${p#*:}" "BMP3:$app/${p%%:*}.bmp" || fail "could not make the pictures"
done
winpath() { echo "Z:$(echo "$app/$1" | tr / '\\')"; }

start_program "$app/run.log" "$(winpath a.bmp)" "$(winpath b.bmp)" "$(winpath c.bmp)"
"$run" "$state" "$driver" wait OvrinMAIN 30000 || fail "the main window did not appear"
export DISPLAY=":$(cat "$state/display")"

# The X window of a picture's window, by its title, with its geometry: "id left top width height".
# Wine makes the X window, title and all, before the window is shown: only a mapped one is clicked.
mapped() { # <file name>
  line=$(xwininfo -root -children | awk -v t="\"$1 (200*150)\":" 'index($0, t) {
    for (i = 2; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+[+-]/) {split($i, g, /[x+]/); print $1, g[3], g[4], g[1], g[2]; exit}}')
  [ -n "$line" ] && xwininfo -id "${line%% *}" | grep -q IsViewable
}
picture() { # <file name>
  wait_until "no window shows $1" mapped "$1"
  echo "$line"
}
picture a.bmp >/dev/null && read -r _ a_left a_top a_width a_height <<<"$line"
picture b.bmp >/dev/null && read -r _ _ b_top _ <<<"$line"
picture c.bmp >/dev/null
[ "$b_top" -gt $((a_top + 12)) ] || fail "b.bmp's window covers a.bmp's caption"
# Waits until the window with the keyboard, the program's foreground window, is the picture's (the
# hang guard's time at most); prints its title. Asked of the program, not of the display: now and
# then Wine leaves the display's focus on the window before (seen after the Window menu below),
# while the keys go to the program's foreground window.
keys_with() { # <file name>
  local now until=$((SECONDS + guard))
  while :; do
    now=$("$run" "$state" "$driver" active title | tr -d '\r')
    [ "$now" = "$1 (200*150)" ] || ((SECONDS >= until)) || { sleep 0.1; continue; }
    echo "$now"
    return
  done
}

xdotool mousemove $((a_left + 80)) $((a_top + 8)) click 1
now=$(keys_with a.bmp)
[ "$now" = "a.bmp (200*150)" ] || fail "a click on a.bmp's caption did not activate it: the keys are with \"$now\""
xdotool key ctrl+t
"$run" "$state" "$driver" choose Transform 3013 Zooming 10000 || fail "Ctrl+T opened no Transform dialog"
"$run" "$state" "$driver" press Transform 3012 10000 || fail "could not press Do"
"$run" "$state" "$driver" gone "#32770" 10000 || fail "the Transform dialog stayed open after Do"
now=$(keys_with a.bmp)
[ "$now" = "a.bmp (200*150)" ] || fail "after Do the keyboard is with \"$now\", not with a.bmp's window"

# Do! from the popup of the right button, in the middle of the picture on top, chosen with the
# system's keyboard (the display's focus may be left elsewhere, see keys_with); the popup closed and
# Do! taken before anything else is asked. A command taken while the popup is still open (the
# Window menu's below) makes c.bmp current with the transform still running, and c.bmp then shows
# the preview of a.bmp's picture.
popup_open() { [ "$("$run" "$state" "$driver" order | tr -d '\r' | head -1)" = "#32768" ]; }
xdotool mousemove $((a_left + a_width / 2)) $((a_top + a_height / 2)) click 3
wait_until "the right button opened no popup" popup_open
"$run" "$state" "$driver" keys OvrinEDIT 40 13 || fail "the program did not take Down and Enter in the popup"
! popup_open || fail "the popup stayed open after Down and Enter"

# c.bmp brought up through the Window menu: its picture is all blue still.
"$run" "$state" "$driver" command OvrinMAIN 32403 || fail "could not choose c.bmp in the Window menu"
now=$(keys_with c.bmp)
[ "$now" = "c.bmp (200*150)" ] || fail "the Window menu did not bring up c.bmp: the keyboard is with \"$now\""
read -r x y w h <<<"$("$run" "$state" "$driver" where OvrinEDIT | tr -d '\r')"
# The window is painted in its own time once it is brought up: looked at until it shows blue.
all_blue() {
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$app/c.png" 2>/dev/null || fail "no screenshot"
  blue=$(convert "$app/c.png" -fill black +opaque blue -fill white -opaque blue -format '%[fx:round(mean*w*h)]' info:)
  [ "$blue" = 30000 ]
}
wait_until "c.bmp does not show its 30000 blue pixels after Do!" all_blue

"$run" "$state" "$driver" command OvrinMAIN 32032 -- dismiss "?" 7 OvrinMAIN || fail "the program did not end after Quit"
stop_all
echo "transform stays with its picture: ok"
