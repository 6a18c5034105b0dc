#!/usr/bin/env bash
# File names given from a folder of the user's: a first start, from the folder other/, opens a path
# written with forward slashes; second starts from other folders hand their names over, and the
# running instance opens their files (sizes in its window titles), not its own of the same names;
# a name that matches nothing is named in its box as typed.
#   second_start_names.sh <wine-run.sh> <wine state dir> <application dir> <driver.exe>
set -u
run=$1 state=$2 appsrc=$3 driver=$4
. "$(dirname "$0")/common.sh"
printf 'lang 0\n' >"$app/ovrin.cfg"

# Pictures of different sizes under the same names: other/ is the running instance's folder.
mkdir -p "$app/other" "$app/pics" "$app/my pics" "$app/fwd"
picture() { convert -size "$1" xc:"$2" -type TrueColor "BMP3:$3" || fail "ImageMagick could not make $3"; }
picture 50x40 red "$app/other/a.bmp"
picture 51x41 red "$app/other/b.bmp"
picture 37x23 green "$app/pics/a.bmp"
picture 29x17 blue "$app/my pics/b.bmp"
picture 44x33 orange "$app/fwd/slashed.bmp"
# A start from a folder, as from a shell in it.
start_in() { # <folder> <arguments...>
  local folder=$1
  shift
  (cd "$folder" && exec "$run" "$state" "$app/ovrin.exe" "$@")
}

start_in "$app/other" "Z:$app/fwd/slashed.bmp" >"$app/first.log" 2>&1 &
pid=$!
"$run" "$state" "$driver" wait OvrinMAIN 30000 || fail "the main window did not appear"
"$run" "$state" "$driver" titled OvrinEDIT "slashed.bmp (44*33)" 30000 ||
  fail "a path with forward slashes did not open: $("$run" "$state" "$driver" answer Error 1000 2>&1)"

start_in "$app/pics" a.bmp >"$app/second.log" 2>&1 || fail "a second start with a.bmp did not end with 0"
"$run" "$state" "$driver" titled OvrinEDIT "a.bmp (37*23)" 20000 ||
  fail "the running instance did not open the a.bmp of the second start's folder"
# A folder with a blank: the text handed over is cut at blanks.
start_in "$app/my pics" '.\b.bmp' >"$app/third.log" 2>&1 || fail "a second start with .\\b.bmp did not end with 0"
"$run" "$state" "$driver" titled OvrinEDIT "b.bmp (29*17)" 20000 ||
  fail "the running instance did not open the b.bmp of the second start's folder:
$("$run" "$state" "$driver" answer Error 1000 2>&1)"
start_in "$app/pics" nothing.bmp >"$app/fourth.log" 2>&1 ||
  fail "a second start with nothing.bmp did not end with 0"
said=$("$run" "$state" "$driver" answer Error 20000) || fail "a name that matches nothing was not said"
echo "$said" | tr -d '\r' | grep -qx "nothing.bmp can't open!" ||
  fail "the box for a name that matches nothing said: $said"
kill -0 "$pid" 2>/dev/null || fail "the first instance ended after the second starts"

"$run" "$state" "$driver" command OvrinMAIN 32032 || fail "could not send Quit"
"$run" "$state" "$driver" gone OvrinMAIN 30000 || fail "the program did not end after Quit"
wait "$pid"
rc=$?
[ $rc -eq 0 ] || fail "the program ended with $rc"
stop_all
echo "names from the second start's folder, forward slashes: ok"
