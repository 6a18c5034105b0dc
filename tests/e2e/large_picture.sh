#!/usr/bin/env bash
# A picture of 12000 x 9000 pixels opened from the command line: its image, display and work
# buffers take about 1.5 GB, and the start-up builds the first window's display twice, so the
# 32-bit program needs more than 2 GB of address space for it. The picture must be shown (a
# pattern at its top left found on the screen pixel for pixel) and the program must quit cleanly.
#   large_picture.sh <wine-run.sh> <wine state dir> <application dir> <driver.exe> <artifact dir>
set -u
run=$1 state=$2 appsrc=$3 driver=$4 artifacts=$5
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
mkdir -p "$artifacts"
printf 'lang 0\n' >"$app/ovrin.cfg"

# A 24-bit BMP, bottom-up: a flat colour with, at the top left, the 40 x 30 pattern that
# find_picture.py looks for (at (x, y) from the top: red 4x, green 5y, blue 2(x + y)).
/usr/bin/python3 - "$app/big.bmp" <<'PY' || fail "could not write the picture"
import struct, sys
w, h = 12000, 9000
row = w * 3
flat = bytes((0x40, 0x80, 0xC0)) * w
with open(sys.argv[1], "wb") as f:
    f.write(b"BM" + struct.pack("<IHHI", 54 + row * h, 0, 0, 54))
    f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, row * h, 2835, 2835, 0, 0))
    for y in range(h - 1, -1, -1):
        if y >= 30:
            f.write(flat)
            continue
        pattern = b"".join(bytes(((2 * (x + y)) & 255, (5 * y) & 255, (4 * x) & 255)) for x in range(40))
        f.write(pattern + flat[40 * 3:])
PY

start_program "$app/run.log" "Z:$(echo "$app/big.bmp" | tr / '\\')"
"$run" "$state" "$driver" wait OvrinMAIN 60000 || fail "the main window did not appear"
"$run" "$state" "$driver" shown OvrinEDIT 120000 || fail "no image window shows the picture"
"$run" "$state" "$driver" quiet OvrinMAIN Error >"$app/error.log" || fail "the open said: $(cat "$app/error.log")"
kill -0 "$program" 2>/dev/null || fail "the program ended after opening the picture"
# The window is painted in its own time once shown (a busy machine, the emulator): screenshots
# until the picture is seen.
shot_until "the picture is not shown" OvrinEDIT "$artifacts/ovrin-large-picture.png" /usr/bin/python3 "$here/find_picture.py"

"$run" "$state" "$driver" command OvrinMAIN 32032 || fail "could not send Quit"
"$run" "$state" "$driver" gone OvrinMAIN 60000 || fail "the program did not end after Quit"
wait "$program"
rc=$?
[ $rc -eq 0 ] || fail "the program ended with $rc"
stop_all
echo "a picture of 12000 x 9000 from the command line: ok"
