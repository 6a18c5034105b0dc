#!/usr/bin/env bash
# Runs one Windows program under Wine for the tests: 64-bit Wine, or with OVRIN_WINE_ARCH=win32 the
# 32-bit Wine that tools/deps-i686.sh unpacked (OVRIN_I386_ROOT, default /opt/ovrin-i386) on a
# 32-bit prefix, in the namespaces of tools/i386-run.sh (natively or under the emulator).
#   wine-run.sh <state-dir> <program.exe> [args...]
#   wine-run.sh --stop <state-dir>     ends the state's Wine processes and display
#   wine-run.sh --forget-server <prefix>  removes the folder an ended server left in /tmp
# The state directory holds a private Wine prefix, the Xvfb display this tree uses and a
# persistent wineserver, so that each test process starts in about a tenth of a second.
# OVRIN_WINE_STATE, when set, names the state directory instead (tests that need a display of
# their own). OVRIN_WINE_TEMPLATE names a state directory whose prefix is made once and linked
# into each new prefix: a second or two instead of ten for a fresh one.
# Wine's output goes to a file first (Wine's children inherit stdout, and a pipe would stay
# open while they live), then is copied to our stdout without carriage returns.
set -u
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
arch=${OVRIN_WINE_ARCH:-win64}
if [ "$arch" = win32 ]; then
  i386_root=${OVRIN_I386_ROOT:-/opt/ovrin-i386}
  WINE64=$i386_root/sys/usr/lib/wine/wine
  # One 64-bit server serves 32-bit clients: the machine's, not the root's 32-bit one.
  export WINESERVER=/usr/lib/wine/wineserver64
  if [ "$1" != --stop ] && { [ ! -x "$WINE64" ] || [ -z "${OVRIN_I386_MODE:-}" ]; }; then
    echo "wine-run: 32-bit programs run only under tools/i386-run.sh (the root from tools/deps-i686.sh)" >&2
    exit 125
  fi
fi

# Wine's server keeps its socket in a folder of the temporary directory, /tmp/<the name the prefix
# notes in its file "wineserver">/server-<device>-<inode of the prefix>, which stays when the server
# ends: removed once it has ended. Every process of a prefix must look for the server in one
# place, so Wine's temporary directory is /tmp whatever the caller's is.
export TMPDIR=/tmp
remove_server_dir() { # <prefix>
  local name dev ino
  read -r name 2>/dev/null <"$1/wineserver" && [ -n "$name" ] && [ "${name#*/}" = "$name" ] || return 0
  read -r dev ino < <(stat -c '%D %i' "$1" 2>/dev/null) || return 0
  rm -rf "/tmp/$name/server-$dev-$(printf %x "$ino")"
  rmdir "/tmp/$name" 2>/dev/null || :
}

if [ "$1" = --forget-server ]; then # <prefix>: its server's folder, once the server has ended
  remove_server_dir "$2"
  exit 0
fi
if [ "$1" = --stop ]; then
  [ -d "$2" ] || exit 0
  # wineserver refuses a relative prefix, and would leave the state's server running.
  stop=$(cd "$2" && pwd) || exit 1
  WINEPREFIX="$stop/prefix" "$WINESERVER" -k >/dev/null 2>&1
  WINEPREFIX="$stop/prefix" "$WINESERVER" -w >/dev/null 2>&1
  remove_server_dir "$stop/prefix"
  # Only the server started for this state: its pid is noted with its start time (pids come back).
  read -r pid started 2>/dev/null <"$stop/xvfb.pid" &&
    [ "$(awk '{print $22}' "/proc/$pid/stat" 2>/dev/null)" = "$started" ] && kill "$pid"
  rm -f "$stop/xvfb.pid" "$stop/display" "$stop/server"
  exit 0
fi

state=${OVRIN_WINE_STATE:-$1}; shift
[ -d "$state" ] || mkdir -p "$state"
case $state in /*) ;; *) state=$PWD/$state ;; esac
export WINEPREFIX="$state/prefix" WINEDEBUG=-all WINEARCH=$arch
# Wine's builtin twain_32 would take the place of the tests' stand-in manager of that name. Wine's
# menu builder would write menu entries and file associations into the user's home.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;twain_32=n${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

# True when the display noted in the state is served by the Xvfb started for it (its pid and start
# time match, so a pid that came back to another process does not count). Builtins only.
display_alive() {
  local d pid started stat
  [ -s "$state/display" ] && read -r d <"$state/display" && [ -n "$d" ] && [ -e "/tmp/.X11-unix/X$d" ] &&
    read -r pid started 2>/dev/null <"$state/xvfb.pid" && read -r -a stat 2>/dev/null <"/proc/$pid/stat" &&
    [ "${stat[21]}" = "$started" ]
}

start_display() {
  if display_alive; then cat "$state/display"; return; fi
  # Xvfb chooses a free display number and writes it to the given descriptor.
  local fifo="$state/displayfd.$$"; rm -f "$fifo"; mkfifo "$fifo"
  setsid Xvfb -displayfd 3 -screen 0 "${OVRIN_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 8>&- 9>&- &
  echo "$! $(awk '{print $22}' "/proc/$!/stat" 2>/dev/null)" >"$state/xvfb.pid" # for --stop
  local d; read -r -t 20 d <"$fifo"; rm -f "$fifo"
  echo "$d" >"$state/display"; echo "$d"
}

make_prefix() { # <prefix> <log>
  WINEPREFIX=$1 "$WINE64" wineboot --init >"$2" 2>&1 8>&- 9>&-
  WINEPREFIX=$1 "$WINESERVER" -w
  # No window manager under Xvfb: unmanaged windows close without a 2-second stall.
  WINEPREFIX=$1 "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >>"$2" 2>&1 8>&- 9>&-
  WINEPREFIX=$1 "$WINESERVER" -w
  # Wine's own fonts (captions, scroll arrows, dialog faces) into the prefix.
  cp /usr/share/wine/fonts/* "$1/drive_c/windows/Fonts/" 2>/dev/null
  remove_server_dir "$1"
  touch "$1/.ovrin-ready"
}

# The template's files are hard links in the new prefix. What Wine rewrites in place (the
# registry, the user's folders) is copied instead, so the template never changes after it is made.
link_prefix() { # <template state dir>
  local tpl; tpl=$(mkdir -p "$1" && cd "$1" && pwd)
  (
    flock 8
    [ -f "$tpl/prefix/.ovrin-ready" ] || { rm -rf "$tpl/prefix"; make_prefix "$tpl/prefix" "$tpl/wineboot.log"; }
  ) 8>"$tpl/lock"
  cp -al "$tpl/prefix" "$WINEPREFIX"
  for f in "$tpl"/prefix/*.reg "$tpl/prefix/.update-timestamp"; do
    [ -e "$f" ] && cp --remove-destination "$f" "$WINEPREFIX/"
  done
  rm -rf "$WINEPREFIX/drive_c/users"
  cp -a "$tpl/prefix/drive_c/users" "$WINEPREFIX/drive_c/"
}

# A test starts a few hundred programs in one state: once the prefix, display and server are there
# (the server noted by the slow path below, the note removed by --stop and by the end-to-end
# scripts' stop), a start runs no helper process.
if [ -f "$WINEPREFIX/.ovrin-ready" ] && [ -f "$state/server" ] && display_alive; then :; else (
  flock 9
  d=$(start_display)
  export DISPLAY=":$d"
  if [ ! -f "$WINEPREFIX/.ovrin-ready" ]; then
    rm -rf "$WINEPREFIX"
    if [ -n "${OVRIN_WINE_TEMPLATE:-}" ]; then
      link_prefix "$OVRIN_WINE_TEMPLATE"
    else
      make_prefix "$WINEPREFIX" "$state/wineboot.log"
    fi
  fi
  # A persistent server (daemons must not inherit the lock descriptor) for this prefix; when one runs already this call just ends.
  "$WINESERVER" -p >/dev/null 2>&1 9>&-
  touch "$state/server"
) 9>"$state/lock"; fi

read -r d <"$state/display"
export DISPLAY=":$d"
out=$state/out.$$
# A run ended from outside (a time limit, an interrupt) still passes on what the program printed
# so far, such as the test it hung in: the program runs in the background, so the signal is taken
# at once.
wine_pid=""
ended() { # <status>
  [ -n "$wine_pid" ] && kill "$wine_pid" 2>/dev/null
  tr -d '\r' <"$out" 2>/dev/null
  rm -f "$out"
  exit "$1"
}
trap 'ended 143' TERM
trap 'ended 130' INT HUP
# Now and then Wine's loader gives up before the program starts (an address range it could not
# reserve, a server that would not answer): the run ends printing only Wine's own lines, however
# long a busy machine took to get there, or, at once, nothing. Such a start is tried again; the
# program's own failures (its output, a crash Wine reports) never are. Under the emulator every
# start takes a second or more.
quick=1000
[ "$arch" = win32 ] && quick=5000
loader_gave_up() { # <milliseconds the run took>
  if [ -s "$out" ]; then
    ! grep -qavE '^(wine|preloader|wine client error|wineserver)[: ]' "$out" && ! grep -qa 'Unhandled' "$out"
  else
    [ "$1" -lt $quick ]
  fi
}
for attempt in 1 2 3; do
  started=${EPOCHREALTIME//[!0-9]/}
  "$WINE64" "$@" >"$out" 2>&1 </dev/null &
  wine_pid=$!
  wait "$wine_pid"
  rc=$?
  wine_pid=""
  took=$(( (${EPOCHREALTIME//[!0-9]/} - started) / 1000 ))
  if [ $rc -eq 0 ] || [ $attempt -eq 3 ] || ! loader_gave_up $took; then
    break
  fi
  echo "wine-run: start-up failed after ${took} ms (exit $rc), trying again:" >&2
  tr -d '\r' <"$out" | head -5 >&2
done
tr -d '\r' <"$out"
rm -f "$out"
exit $rc
