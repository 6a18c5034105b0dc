#!/usr/bin/env bash
# A macro resizes a picture to 1024 x 768 and textures it with wide, dense bumps (denser ones would
# pass the int range and be refused): the height map takes seconds, on any machine longer than the
# test's steps from seeing its window to the cancel. While the map is made the progress window is
# shown with its Cancel button and the program still paints its windows; Escape stops
# the effect (the progress window goes, no box comes), and the picture saved afterwards is the
# resized one, nothing of the texture in it. The macro run again and cancelled with the button by
# the mouse does the same. How soon a cancel takes is measured by bench_texture, not here.
#   texture_cancel.sh <wine-run.sh> <wine state dir> <application dir> <driver.exe> <artifact dir>
set -u
run=$1 state=$2 appsrc=$3 driver=$4 artifacts=$5
. "$(dirname "$0")/common.sh"
mkdir -p "$artifacts"
display=":$(cat "$state/display" 2>/dev/null)"

printf 'lang 0\nDefaultSaveFormat BMP\nDefaultSaveDepth 24\nInitZoom 1\n' >"$app/ovrin.cfg"
mkdir -p "$app/Macro"
printf 'Command ResizeImage fix 1024 768 0 0\nEffect "Texture" "1000" "5000" "3" "130"\n' >"$app/Macro/keymac1.ovm"
convert -size 120x80 gradient:red-blue -type TrueColor "BMP3:$app/pic.bmp" || fail "ImageMagick could not make the picture"
cp "$app/pic.bmp" "$app/original.bmp"
winpath="Z:$(echo "$app/pic.bmp" | tr / '\\')"

start_program "$app/run.log" "$winpath"
"$run" "$state" "$driver" wait OvrinMAIN 30000 || fail "the main window did not appear"
"$run" "$state" "$driver" titled OvrinEDIT "(120*80)" 10000 || fail "no image window shows the picture"
display=":$(cat "$state/display")"

# The picture saved now: the resized one, with no texture in it.
check_saved() { # <what>
  touch -d '2000-01-01' "$app/pic.bmp"
  "$run" "$state" "$driver" command OvrinMAIN 32098 || fail "could not send save-all ($1)"
  "$run" "$state" "$driver" answer MES 10000 >>"$app/mes.log" || fail "save-all did not report its format ($1)"
  written "$app/pic.bmp" "$app/original.bmp" "the picture was not written ($1)"
  cp "$app/pic.bmp" "$artifacts/ovrin-texture-cancel.bmp"
  [ "$(identify -format '%w %h' "$app/pic.bmp")" = "1024 768" ] || fail "the saved picture is not 1024 x 768 ($1)"
  convert "$app/pic.bmp" -crop 120x80+0+0 +repage "$app/left.bmp"
  [ "$(compare -metric AE "$app/left.bmp" "$app/original.bmp" null: 2>&1)" = "0" ] ||
    fail "the picture changed under the cancelled texture ($1)"
  [ "$(convert "$app/pic.bmp" -crop 904x768+120+0 -format '%k' info:)" = "1" ] ||
    fail "the canvas added by the resize changed under the cancelled texture ($1)"
}

# Runs the macro and waits for the texture's progress window, through which the program must still
# paint its windows (the driver's witness, painted by the program once asked) while the map is made.
texture_under_way() { # <what>
  "$run" "$state" "$driver" command OvrinMAIN 32061 || fail "could not send Execute Macro ($1)"
  "$run" "$state" "$driver" titled OvrinEDIT "(1024*768)" 30000 || fail "the macro did not resize the picture ($1)"
  "$run" "$state" "$driver" shown "#32770" 30000 || fail "no progress window while the texture is made ($1)"
  "$run" "$state" "$driver" enabled "#32770" 2 || fail "the progress window has no Cancel button ($1)"
  "$run" "$state" "$driver" taken OvrinMAIN || fail "the program did not paint while the texture was made ($1)"
  "$run" "$state" "$driver" visible "#32770" || fail "the texture ended before it could be cancelled ($1)"
}

# Stopped by the cancel: the progress window goes, and once the program has taken what came after,
# no box is up.
stopped() { # <what>
  "$run" "$state" "$driver" gone "#32770" 30000 || fail "the texture went on after the cancel ($1)"
  "$run" "$state" "$driver" quiet OvrinMAIN Error MES SysError Warning >"$app/boxes.log" ||
    fail "a box appeared after the cancel ($1): $(cat "$app/boxes.log")"
}

texture_under_way "Escape"
DISPLAY="$display" xdotool key Escape || fail "could not press Escape"
stopped "Escape"
check_saved "Escape"

texture_under_way "the Cancel button"
"$run" "$state" "$driver" button "#32770" 2 || fail "could not click Cancel"
stopped "the Cancel button"
check_saved "the Cancel button"

"$run" "$state" "$driver" command OvrinMAIN 32032 || fail "could not send Quit"
"$run" "$state" "$driver" gone OvrinMAIN 30000 || fail "the program did not end after Quit"
stop_all
echo "texture cancelled by Escape and by its button: ok"
