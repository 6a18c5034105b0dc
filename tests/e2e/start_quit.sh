#!/usr/bin/env bash
# Starts the real program in a fresh application directory, checks the hand-off of a second
# start, that the help viewer it started goes with it, and second starts made while the quit asks
# about a changed picture (they wait: once the quit went through one goes on alone with the settings
# the quit wrote; once the quit was cancelled one hands its file over), quits with the Quit command
# and checks what it wrote back, also through a second rewrite.
#   start_quit.sh <wine-run.sh> <wine state dir> <application dir> <driver.exe> <artifact dir>
set -u
run=$1 state=$2 appsrc=$3 driver=$4 artifacts=$5
. "$(dirname "$0")/common.sh"

# Settings typed by hand: keys in any case, a "~" path, a text with double quotes, a backslash and
# a byte 0x1A typed without quotes; margins that read back as they are (33 would be read as 32).
printf 'lang 0\nstretchbltmode 2\neffect_dir "~\\MyFx"\nUntitledFileHeader draft"v2"\\\032\nFrameX 32\nFrameY 32\n' \
  >"$app/ovrin.cfg"
mkdir -p "$artifacts"

start_program "$app/first.log"
pid=$!
"$run" "$state" "$driver" wait OvrinMAIN 30000 || fail "the main window did not appear"
"$run" "$state" "$driver" shown OvrinMAIN 30000 || fail "the main window is not visible"
# A second start looks for the image windows' class: wait until start-up has made its owner.
"$run" "$state" "$driver" wait OvrinEDIT 30000 || fail "no image window was made"

# A screenshot of the running program for the artifacts.
display=":$(cat "$state/display")"
"$run" "$state" "$driver" taken OvrinMAIN || fail "the program did not take its start"
import -display "$display" -window root "$artifacts/ovrin-running.png" 2>/dev/null || echo "no screenshot taken"

# Help > Contents starts the help viewer, which asks for the help file that does not ship; the
# program that started it closes it at its quit (checked once the program has ended).
"$run" "$state" "$driver" command OvrinMAIN 32052 || fail "could not send Help contents"
"$run" "$state" "$driver" press ERROR 7 20000 || fail "the help viewer did not ask for the missing help file"
"$run" "$state" "$driver" wait MS_WINHELP 20000 || fail "no help viewer runs"

# A second start hands its command line over and ends with 0; the first instance opens the file
# in an image window named after it. A start without arguments only ends.
convert -size 40x30 xc:orange -type TrueColor "BMP3:$app/handed.bmp" || fail "ImageMagick could not make the picture"
"$run" "$state" "$app/ovrin.exe" "Z:$(echo "$app/handed.bmp" | tr / '\\')" >"$app/second.log" 2>&1
[ $? -eq 0 ] || fail "a second start with a file did not end with 0"
"$run" "$state" "$driver" titled OvrinEDIT "handed.bmp" 20000 || fail "the first instance did not open the handed file"
"$run" "$state" "$app/ovrin.exe" >"$app/third.log" 2>&1
[ $? -eq 0 ] || fail "a second start without arguments did not end with 0"
kill -0 "$pid" 2>/dev/null || fail "the first instance ended after a second start"

# The handed picture changed (a new layer), Quit asks whether to save it. A second start made while
# it asks is refused (the quitting instance would take the file to its end) and waits; once the
# quit went through it goes on alone and opens its file.
"$run" "$state" "$driver" tell OvrinEDIT 32070 || fail "could not add a layer"
"$run" "$state" "$driver" command OvrinMAIN 32032 || fail "could not send Quit"
"$run" "$state" "$driver" seen "?" 20000 >/dev/null || fail "Quit did not ask about the changed picture"
convert -size 30x20 xc:blue -type TrueColor "BMP3:$app/alone.bmp" || fail "ImageMagick could not make the picture"
start_program "$app/alone.log" "Z:$(echo "$app/alone.bmp" | tr / '\\')"
alone=$!
sleep $((3 * wait_scale)) # time to start and be refused
kill -0 "$alone" 2>/dev/null || fail "a second start during the quit ended"
"$run" "$state" "$driver" press "?" 7 10000 || fail "could not answer No" # IDNO: the quit goes on

ended "$pid" "the program did not end after Quit"
wait "$pid"; rc=$?
[ $rc -eq 0 ] || fail "the program ended with $rc"
"$run" "$state" "$driver" gone MS_WINHELP 20000 || fail "the help viewer still runs after the program quit"
[ -s "$app/ovrin.cfg" ] || fail "ovrin.cfg was not written back"
grep -q '^Stat_dir ' "$app/ovrin.cfg" || fail "ovrin.cfg lacks its settings"
# The text with quotes is written marked (a backslash before its opening quote, its backslashes and
# quotes escaped), so that the next start reads it whole.
for line in 'LANG 0' 'StretchBltMode 2' 'Effect_dir "~\MyFx"' "$(printf 'UntitledFileHeader \\"draft\\"v2\\"\\\\\032"')"; do
  tr -d '\r' <"$app/ovrin.cfg" | grep -qxF "$line" || fail "ovrin.cfg lacks: $line"
done
"$run" "$state" reg query 'HKCU\Software\Talvesk\QXV\home_dir' >"$app/reg.log" 2>&1
grep -qiF "Z:$(echo "$app" | tr / '\\')" "$app/reg.log" || fail "home_dir was not recorded: $(cat "$app/reg.log")"
"$run" "$state" "$driver" titled OvrinEDIT "alone.bmp" 30000 ||
  fail "a second start during the quit did not open its file once the quit went through"

# The instance that went on alone still shows its file; its quit writes the settings it read after
# the first instance wrote them (its recent files too), and the next start reads them and writes the
# same bytes again.
quit_instance() { # <pid> <what>
  "$run" "$state" "$driver" command OvrinMAIN 32032 || fail "could not send Quit to $2"
  ended "$1" "$2 did not end after Quit"
  wait "$1" || fail "$2 ended with $?"
}
"$run" "$state" "$driver" titled OvrinEDIT "alone.bmp" 5000 || fail "the file of the start that went on alone is gone"
quit_instance "$alone" "the start that went on alone"
for file in handed alone; do
  tr -d '\r' <"$app/ovrin.cfg" | grep -qixF "RecentlyUsedFile \"Z:$(echo "$app/$file.bmp" | tr / '\\')\"" ||
    fail "ovrin.cfg lost the recent file $file.bmp: $(grep -a RecentlyUsedFile "$app/ovrin.cfg")"
done
cp "$app/ovrin.cfg" "$app/first-rewrite.cfg"
start_program "$app/again.log"
again=$!
"$run" "$state" "$driver" wait OvrinMAIN 30000 -- shown OvrinMAIN 30000 -- wait OvrinEDIT 30000 ||
  fail "the next start did not show its window"
quit_instance "$again" "the next start"
cmp "$app/first-rewrite.cfg" "$app/ovrin.cfg" ||
  fail "the second rewrite of ovrin.cfg differs: $(diff <(tr -d '\r' <"$app/first-rewrite.cfg") <(tr -d '\r' <"$app/ovrin.cfg"))"

# A second start made while the quit asks, the quit then cancelled: one instance is left, which
# takes the file and opens it, and the second start ends with 0.
start_program "$app/last.log" "Z:$(echo "$app/handed.bmp" | tr / '\\')"
last=$!
"$run" "$state" "$driver" titled OvrinEDIT "handed.bmp" 30000 || fail "the last start did not open its file"
"$run" "$state" "$driver" tell OvrinEDIT 32070 || fail "could not add a layer"
"$run" "$state" "$driver" command OvrinMAIN 32032 || fail "could not send Quit"
"$run" "$state" "$driver" seen "?" 20000 >/dev/null || fail "Quit did not ask about the changed picture"
convert -size 20x10 xc:green -type TrueColor "BMP3:$app/late.bmp" || fail "ImageMagick could not make the picture"
# Not the program under test: it hands its file over and ends.
"$run" "$state" "$app/ovrin.exe" "Z:$(echo "$app/late.bmp" | tr / '\\')" >"$app/late.log" 2>&1 &
late=$!
sleep $((3 * wait_scale))
"$run" "$state" "$driver" press "?" 2 10000 || fail "could not answer Cancel"
"$run" "$state" "$driver" titled OvrinEDIT "late.bmp" 30000 || fail "the file of the second start was not opened"
ended "$late" "the second start made during a cancelled quit still runs"
wait "$late" || fail "the second start made during a cancelled quit ended with $?"
[ "$("$run" "$state" "$driver" order | grep -cx OvrinMAIN)" -eq 1 ] || fail "not one main window is left"
kill -0 "$last" 2>/dev/null || fail "the instance whose quit was cancelled ended"
"$run" "$state" "$driver" command OvrinMAIN 32032 || fail "could not send Quit"
"$run" "$state" "$driver" press "?" 7 20000 || fail "could not answer No"
ended "$last" "the last instance did not end after Quit"
wait "$last" || fail "the last instance ended with $?"
echo "start, hand-offs, quit and rewrites: ok"
