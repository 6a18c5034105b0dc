#!/usr/bin/env bash
# A damaged mr2 file in the real program, with the stand-in reader installed: its embedded PNG
# claims a chunk of 12 MB in a file of a few hundred bytes. Given on the command line after a good
# picture it is refused with one box, the good picture stays open and the program lives on;
# selected in the open dialog with the preview on it leaves the preview empty, without a box.
#   mr2_damaged.sh <wine-run.sh> <wine state dir> <application dir> <driver.exe> <stand-in dir> <artifact dir>
set -u
run=$1 state=$2 appsrc=$3 driver=$4 standins=$5 artifacts=$6
. "$(dirname "$0")/common.sh"

mkdir -p "$app/ssPlug" "$app/pics" "$artifacts"
cp "$standins/pngread.spi" "$app/ssPlug/" || fail "the stand-in reader is not built"
convert -size 4x3 xc:orange "ppm:$app/pic.ppm" &&
  pnmtopng -compression=0 -nofilter "$app/pic.ppm" >"$app/pic.png" &&
  convert -size 40x30 xc:navy -type TrueColor "BMP3:$app/pics/good.bmp" || fail "could not make the pictures"
# The file as the program writes it (header, base record named "base", the PNG), the PNG's IDAT
# length then set to 12 MB.
/usr/bin/python3 - "$app/pic.png" "$app/pics/bad.mr2" <<'PY' || fail "could not make the damaged file"
import struct, sys
png = bytearray(open(sys.argv[1], "rb").read())
at = 8
while png[at + 4:at + 8] != b"IDAT":
    at += struct.unpack(">I", png[at:at + 4])[0] + 12
png[at:at + 4] = struct.pack(">I", 12 << 20)
record = struct.pack("<iiiiiI3H", 0, 0, 1, 255, 0, len(png), 255, 255, 255) + b"%Normal" + bytes(99)
open(sys.argv[2], "wb").write(b"QzF2" + struct.pack("<hh", 2, 0) + bytes(120) + record + b"base\0" + png)
PY
winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }

# From the command line, after a good picture: one box, then nothing more.
printf 'lang 0\n' >"$app/ovrin.cfg"
start_program "$app/open.log" "$(winpath "$app/pics/good.bmp") $(winpath "$app/pics/bad.mr2")"
"$run" "$state" "$driver" wait OvrinMAIN 30000 || fail "the main window did not appear"
"$run" "$state" "$driver" answer Error 20000 >"$app/box1.log" || fail "the damaged file was not reported"
grep -q "Can't read MR2 format file" "$app/box1.log" || fail "the report was: $(tr '\n' ' ' <"$app/box1.log")"
"$run" "$state" "$driver" quiet OvrinMAIN Error >"$app/box2.log" ||
  fail "a second box followed: $(tr '\n' ' ' <"$app/box2.log")"
"$run" "$state" "$driver" titled OvrinEDIT good.bmp 10000 || fail "the good picture is not shown any more"
"$run" "$state" "$driver" command OvrinMAIN 32032 || fail "could not send Quit"
wait $program || fail "the program ended with $? (see $app/open.log)"

# Selected in the open dialog with the preview on: an empty (white) thumbnail, no box. The good
# picture is selected first, so that the thumbnail turning white shows that the preview of the
# damaged file is done (its thread does not tell otherwise).
printf 'lang 0\nPreviewInOpenDlg 1\nOpenFile_dir %s\n' "$(winpath "$app/pics")" >"$app/ovrin.cfg"
start_program "$app/preview.log"
"$run" "$state" "$driver" wait OvrinMAIN 30000 || fail "the main window did not appear for the preview"
"$run" "$state" "$driver" command OvrinMAIN 32017 || fail "could not send OpenImage"
"$run" "$state" "$driver" shown Thumb 20000 || fail "no preview window beside the open dialog"
# The thumbnail area starts at (2, 2) of the window: navy in its middle for the good picture; empty
# is all white.
thumbnail() { # <navy | white> <screenshot> <left> <top> <right> <bottom>
  /usr/bin/python3 - "$@" <<'PY'
import sys
from PIL import Image
want, shot = sys.argv[1], Image.open(sys.argv[2]).convert("RGB").load()
left, top = int(sys.argv[3]), int(sys.argv[4])
spots = {"navy": [((38, 38), (0, 0, 128))],
         "white": [((x, y), (255, 255, 255)) for (x, y) in [(0, 0), (38, 38), (75, 75), (10, 60)]]}[want]
for ((x, y), colour) in spots:
    got = shot[left + 2 + x, top + 2 + y]
    if got != colour:
        print(f"thumbnail pixel {x},{y} is {got}, not {colour}")
        sys.exit(1)
PY
}
# The open filter has no mr2 entry: a typed pattern lists the file, the only one, as a user does.
select_only() { # <pattern>: VK_END in the list it leaves
  "$run" "$state" "$driver" type Open "$1" 10000 -- taken "#32770" -- key Open SysListView32 35 10000 ||
    fail "could not select the only $1 file in the open dialog"
}
select_only '*.bmp'
shot_until "the preview does not show the good picture" Thumb "$artifacts/ovrin-good-preview.png" thumbnail navy
select_only '*.mr2'
shot_until "the preview of the damaged file is not empty" Thumb "$artifacts/ovrin-damaged-mr2-preview.png" \
  thumbnail white
"$run" "$state" "$driver" quiet OvrinMAIN Error >"$app/box3.log" || fail "the preview showed a box: $(cat "$app/box3.log")"
"$run" "$state" "$driver" press Open 2 5000 || fail "could not cancel the open dialog"
"$run" "$state" "$driver" gone Thumb 10000 || fail "the preview window outlived the dialog"
"$run" "$state" "$driver" command OvrinMAIN 32032 || fail "could not send Quit"
wait $program || fail "the program ended with $? after the preview (see $app/preview.log)"
stop_all
echo "damaged mr2: ok"
