# Shared by the runs that check where the keys go after a window goes away: sourced after
# common.sh, with run, state, driver and app set.

# Waits until the answer of a command is the expected line (the hang guard's time at most); prints
# the last.
until_says() { # <expected> <command...>
  local want=$1 now until=$((SECONDS + guard))
  shift
  while :; do
    now=$("$@" | tr -d '\r' | head -1)
    [ "$now" = "$want" ] || ((SECONDS >= until)) || { sleep 0.1; continue; }
    echo "$now"
    return
  done
}
active() { until_says "$1" "$run" "$state" "$driver" active; }
first_in_order() { until_says "$1" "$run" "$state" "$driver" order; }
# Alt+F opens the File menu of the window with the keys: a menu pop-up is then the top window;
# Escape ends it.
menu_key() {
  xdotool key alt+f || return 1
  local top
  top=$(first_in_order "#32768")
  xdotool key Escape Escape
  [ "$top" = "#32768" ]
}
keyboard_is_back() { # <after what> [<class of the window that must have it>]
  local now want=${2:-OvrinEDIT}
  now=$(active "$want")
  [ "$now" = "$want" ] || fail "after $1 the foreground window is $now, not $want"
  menu_key || fail "after $1 Alt+F opened no menu"
}

# The image window's client area as the screen shows it (once the window shows), and a wait until it
# looks like a screenshot or unlike it.
x=0 y=0 w=0 h=0
picture_shown() {
  read -r x y w h <<<"$("$run" "$state" "$driver" where OvrinEDIT | tr -d '\r')"
  [ "${h:-0}" -gt 0 ] || fail "no client area"
}
shot() { import -window root -crop "${w}x${h}+${x}+${y}" +repage "$1" 2>/dev/null; }
differs_from() { # <screenshot> <same | changed>: the pixels the client area differs in, once it is so
  local n until=$((SECONDS + guard))
  while :; do
    shot "$app/now.png" || return 1
    n=$(compare -metric AE "$1" "$app/now.png" null: 2>&1)
    case $2:$n in same:0 | changed:[1-9]*) break ;; esac
    ((SECONDS >= until)) && break
    sleep 0.2
  done
  echo "$n"
}
