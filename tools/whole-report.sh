#!/usr/bin/env bash
# Reads the output of a test program run whole and says how it went: the passed line, the failed
# tests, or, when the run has no summary (it crashed, or was ended by its time limit), the test
# that started last and never ended. Exit 0 only for a run that passed.
#   whole-report.sh <log> <exit status of the run>
set -u
log=$1 status=$2
# The log decides too: Wine has been seen to end a failed run with status 0.
if [ "$status" = 0 ] && grep -qa '^\[  PASSED  \]' "$log" && ! grep -qa '^\[  FAILED  \]' "$log"; then
  grep -a '^\[  PASSED  \]' "$log"
  exit 0
fi
# Killed from outside after its summary said every test passed: under the emulator on a busy
# machine the exit of a 32-bit program can take longer than the second Wine's server gives a
# process whose threads have all ended, and the server then kills it.
if [ "$status" = 137 ] && grep -qa '^\[  PASSED  \]' "$log" && ! grep -qa '^\[  FAILED  \]' "$log"; then
  echo "$(grep -a '^\[  PASSED  \]' "$log") (killed at its exit, after its summary: status 137)"
  exit 0
fi
if grep -qa '^\[  FAILED  \]' "$log"; then
  grep -a '^\[  FAILED  \]' "$log"
  exit 1
fi
case $status in
  124 | 143) echo "  ended by its time limit (status $status)" ;;
  137) echo "  killed from outside (status 137)" ;;
  *) echo "  ended without a summary (status $status)" ;;
esac
awk '/^\[ RUN      \]/ {t = $4} /^\[       OK \]|^\[  FAILED  \]/ {if ($4 == t) t = ""}
     END {if (t != "") print "  in " t}' "$log"
tail -n 5 "$log"
exit 1
