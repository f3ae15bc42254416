#!/usr/bin/env bash
# Makes the README's screenshots from the real programs, so that they show what the
# programs show today. Builds what is missing into build/, runs each program on a virtual
# display with a window manager against the simulated driver, drives it to the state the
# README describes and saves docs/<program>.png:
#   settings   the main window with the help window and the Connector popup pinned
#   switchbox  the first card opened with Go, some inputs on (through cardsim), two outputs on
#   cardguide  the installed-cards window and a calibration view (when examples/ is there)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
docs="$top/docs"

targets=(settings switchbox CARDDRV cardsim)
guide=no
[ -d "$top/examples/cardguide" ] && guide=yes && targets+=(cardguide)
"$top/tools/setup.sh"
"$top/tools/build.sh" "${targets[@]}"

. "$top/tools/xvfb.sh"
work=$(mktemp -d) # 0700, as the simulator wants its state folder
pid=
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap finish EXIT
start_xvfb --wm

export LD_LIBRARY_PATH="$build/simdrv" CARDDRV_SIM_CONFIG='' CARDDRV_SIM_STATE="$work/sim/state"
cardsim() { "$build/simdrv/cardsim" "$@" >/dev/null; }

# The first visible window titled exactly $1, waited for up to 20 s.
window() {
  local id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
  [ -n "$id" ] || { echo "no window \"$1\" appeared" >&2; return 1; }
  echo "$id"
}

# Sets X and Y to the top left corner of window $1's client area on the screen (xdotool's
# getwindowgeometry counts a window manager's frame twice).
client() {
  local info
  info=$(xwininfo -id "$1")
  X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
}

# The screen once it has stopped changing (first paints, window placement): two grabs a
# fifth of a second apart that are alike, within ten seconds.
settled_screen() {
  local before now
  before=$(import -window root rgb:- | md5sum)
  for _ in $(seq 1 50); do
    sleep 0.2
    now=$(import -window root rgb:- | md5sum)
    [ "$now" = "$before" ] && return 0
    before=$now
  done
  echo "the screen did not settle" >&2
  return 1
}

# Saves the screen, or the part of it under window $2's frame, to docs/$1.png, once it
# has settled (MOVING=1: a screen that keeps changing, taken as it is).
shoot() {
  local crop=()
  if [ -n "${2:-}" ]; then
    local frame=$2 parent
    # The window manager's frame is the ancestor just below the root window.
    while parent=$(xwininfo -tree -id "$frame" | sed -n 's/^ *Parent window id: //p') &&
      [ -n "$parent" ] && [[ $parent != *"(the root window)"* ]]; do
      frame=${parent%% *}
    done
    local geometry
    geometry=$(xwininfo -id "$frame" | awk -F': *' '
      /Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
      /Width/ {w = $2} /Height/ {h = $2}
      END {printf "%dx%d+%d+%d", w, h, x, y}')
    crop=(-crop "$geometry" +repage)
  fi
  [ "${MOVING:-0}" = 1 ] || settled_screen
  import -window root "${crop[@]}" "$docs/$1.png"
  echo "saved docs/$1.png"
}

stop_program() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}

# settings: the help window opens by itself; Options > Connector pins the popup.
"$build/settings/settings" &
pid=$!
main=$(window Setup)
window 'Instructions for Settings utility' >/dev/null
xdotool windowactivate --sync "$main" && xdotool key --delay 80 alt+o Return
window Connector >/dev/null
shoot settings
stop_program

# switchbox: Go on the first card, inputs 0, 3, 4 and 14 on, outputs 1 and 6 clicked on.
"$build/switchbox/switchbox" &
pid=$!
box=$(window 'PCIe-KRT-12/24 Switchbox')
client "$box"
settled_screen
xdotool mousemove $((X + 464)) $((Y + 26)) click 1 # Go
for bit in 0 3 4 14; do cardsim set-input 0 "$bit" 1; done
for bit in 1 6; do xdotool mousemove $((X + 2 + 40 * bit + 8)) $((Y + 140 + 11)) click 1; done
xdotool mousemove $((X + 300)) $((Y + 250)) # off the boxes, so none shows the pointer over it
shoot switchbox "$box"
stop_program

if [ $guide = no ]; then
  echo "no examples/cardguide here: docs/cardguide.png left as it is"
  exit 0
fi

# cardguide: the installed-cards window opens by itself; Calibration > Calibration view,
# then Start. The readings change every 100 ms, so the screen never settles: a second of
# them is taken.
"$build/examples/cardguide/cardguide" &
pid=$!
main=$(window 'Card Guide')
window 'PCIe-KRT-24 Cards installed' >/dev/null
xdotool windowactivate --sync "$main" && xdotool key --delay 80 alt+c v
calib=$(window 'Calibration view')
# Both windows open where the system places new windows, one over the other; the view is
# moved aside as a user would, once its first second (while its place is held) is over.
sleep 1.5
xdotool windowmove --sync "$calib" 880 110
client "$calib"
xdotool mousemove $((X + 204 + 37)) $((Y + 8 + 12)) click 1 # Start
sleep 1
MOVING=1 shoot cardguide
stop_program
