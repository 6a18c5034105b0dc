#!/usr/bin/env bash
# The file paths of the real program through its common dialogs, as a user takes them: a BMP
# opened through the Open dialog, two effects applied from the Effect dialog, the picture saved
# through the Save dialog in every format it offers (mrf, mr2 with the stand-in PNG writer, BMP,
# and the two shipped save modules), the mrf and mr2 files opened again through the Open dialog
# and saved as BMP, the picture printed on a PostScript printer of the prefix, and Quit. The
# reopened pictures must equal the one saved as BMP. Every file written is left in the output
# directory: the test command compares the 32-bit program's files with the 64-bit one's, byte for
# byte.
#   formats.sh <wine-run.sh> <wine state dir> <application dir> <driver.exe> <test plug-ins>
#              <printer.exe> <output dir>
set -u
run=$1 state=$2 appsrc=$3 driver=$4 plugins=$5 printer=$6 out=$7
. "$(dirname "$0")/common.sh"
rm -rf "$out"
mkdir -p "$out"
trap '"$run" "$state" "$printer" del OvrinPS >/dev/null 2>&1; finish' EXIT

printf 'lang 0\nDefaultSaveDepth 24\nEffectAutoPreview 1\nEffectPreviewMode 1\n' >"$app/ovrin.cfg"
mkdir -p "$app/Param" "$app/ssPlug"
cp "$plugins/p_num.ovp" "$app/Param/" && cp "$plugins/pngsave.ovp" "$app/SavePlug/" &&
  cp "$plugins/pngread.spi" "$app/ssPlug/" || fail "the stand-in modules are not built"
printf '150 100\nTestNumber 10 10 v 1\nTestNumber 10 30 v 12\nTestNumber 10 50 v 3\nTestNumber 10 70 v 0\n' \
  >"$app/Effect/wave.ppd"
printf '150 100\nTestNumber 10 10 v 80\nTestNumber 10 30 v 1\n' >"$app/Effect/fxfern.ppd"
"$run" "$state" "$printer" add OvrinPS FILE: || fail "could not set up the PostScript printer"

convert -size 96x64 gradient:'#f4b183-#2040c0' -fill '#303030' -draw 'rectangle 40,20 60,44' -type TrueColor \
  "BMP3:$app/pic.bmp" || fail "ImageMagick could not make the picture"
winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }
d() { "$run" "$state" "$driver" "$@"; }

open_file() { # <file>: through the Open dialog; a new image window shows it
  local before
  before=$(d order | grep -c OvrinEDIT)
  d command OvrinMAIN 32017 -- type Open "$(winpath "$1")" 20000 || fail "the Open dialog did not take $1"
  more_windows() { [ "$(d order | grep -c OvrinEDIT)" -gt "$before" ]; }
  wait_until "no new image window shows $1" more_windows
}
save_as() { # <line of the type list> <file>: through the Save dialog, in the format of that line
  d command OvrinMAIN 32027 -- filetype "Save As" "$1" 20000 -- type "Save As" "$(winpath "$2")" 20000 ||
    fail "the Save dialog did not save $2"
  wait_until "$2 was not written" test -s "$2"
}

# The printer's port "FILE:" writes into the working directory: the program's, where every file of
# the run lies (the Open dialog makes the directory of the file it opens the working one).
cd "$app" || fail "no application directory"
start_program "$app/run.log"
d wait OvrinMAIN 60000 || fail "the main window did not appear"
open_file "$app/pic.bmp"

# Wave (folder 2, item 0) and SkinColor (folder 0, item 4) of the shipped effect tree.
for pick in "2 0 Wave" "0 4 SkinColor"; do
  set -- $pick
  d command OvrinMAIN 32045 -- shown "#32770" 20000 -- pick Effect 3006 "$1" "$2" 20000 -- press Effect 3010 20000 \
    -- gone "#32770" 60000 || fail "$3 was not applied from the Effect dialog"
done

# The type list: mrf, mr2, BMP, then the save modules in the order they loaded.
save_as 1 "$app/out.mrf"
save_as 2 "$app/out.mr2"
save_as 3 "$app/out.bmp"
save_as 4 "$app/out.fxt"
save_as 5 "$app/out.pct"
open_file "$app/out.mrf"
save_as 3 "$app/from-mrf.bmp"
open_file "$app/out.mr2"
save_as 3 "$app/from-mr2.bmp"

d command OvrinMAIN 32057 -- press Print 1 20000 || fail "the print dialog did not open"
wait_until "nothing was printed" grep -qs '%%EOF' "$app/FILE:"
d quiet OvrinMAIN Error >"$app/error.log" || fail "an error box is open: $(cat "$app/error.log")"
d command OvrinMAIN 32032 || fail "could not send Quit"
d gone OvrinMAIN 60000 || fail "the program did not end after Quit"
cp "$app/FILE:" "$out/print.ps"

[ "$(head -c 4 "$app/out.mrf")" = "QzFF" ] || fail "out.mrf is no mrf file"
[ "$(head -c 4 "$app/out.mr2")" = "QzF2" ] || fail "out.mr2 is no mr2 file"
for f in from-mrf from-mr2; do
  diff=$(compare -metric AE "$app/out.bmp" "$app/$f.bmp" null: 2>&1) || true
  [ "$diff" = "0" ] || fail "the picture read back from ${f#from-} differs from the one saved as BMP in $diff pixels"
done
diff=$(compare -metric AE "$app/pic.bmp" "$app/out.bmp" null: 2>&1) || true
[ "$diff" != "0" ] || fail "the effects did not change the picture"
cp "$app"/out.* "$app"/from-*.bmp "$out/"
stop_all
echo "formats through the dialogs: ok"
