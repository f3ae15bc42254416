#!/usr/bin/env bash
# Installs what is missing, builds, and starts a program.
#   ./run.sh              the settings program
#   ./run.sh switchbox    the switchbox (on the simulated driver unless a driver is installed)
#   ./run.sh cardguide    the example host with the installed-cards window (same driver rule)
# Without a display the program runs on a virtual display; a screenshot is saved (of the
# switchbox after Go on the first card). Builds krtio too, and everything `cmake --install
# build` installs, as the README's next commands use them.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
program=${1:-settings}
case "$program" in
  settings) title='Setup' ;;
  switchbox) title='PCIe-KRT-12/24 Switchbox' ;;
  cardguide) title='Card Guide' ;;
  *) echo "usage: $0 [settings|switchbox|cardguide]" >&2; exit 2 ;;
esac

"$top/tools/setup.sh"
"$top/tools/build.sh" settings switchbox cardguide krtio CARDDRV cardsim

if [ "$program" != settings ]; then
  if ldconfig -p 2>/dev/null | grep -q 'libCARDDRV\.so '; then
    echo "Using the installed card driver."
  else
    export LD_LIBRARY_PATH="$top/build/simdrv${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
    # Where the simulated driver keeps its cards' registers (simdrv/README.md).
    if [ -n "${CARDDRV_SIM_STATE:-}" ]; then
      state=$CARDDRV_SIM_STATE
    elif [ -n "${XDG_RUNTIME_DIR:-}" ]; then
      state=$XDG_RUNTIME_DIR/carddrv-sim/state
    else
      state=/tmp/carddrv-sim-$(id -u)/state
    fi
    if [ -n "${CARDDRV_SIM_CONFIG:-}" ]; then
      echo "Using the simulated driver with the cards of $CARDDRV_SIM_CONFIG."
    else
      echo "Using the simulated driver: one 24-channel and one 12-channel card."
    fi
    echo "Drive it from another terminal (same user):"
    echo "  $top/build/simdrv/cardsim show                  # outputs and inputs of every card"
    echo "  $top/build/simdrv/cardsim set-input 0 3 1       # set input 3 of card 0"
    echo "  $top/build/simdrv/cardsim loopback on           # outputs drive the inputs"
    echo "  (the simulated cards' state file: $state)"
  fi
fi

case "$program" in
  cardguide) binary="$top/build/examples/cardguide/cardguide" ;;
  *) binary="$top/build/$program/$program" ;;
esac
[ "$program" = switchbox ] && echo "In the switchbox, pick a card and press Go."
if [ -n "${DISPLAY:-}" ]; then
  exec "$binary"
fi

# No display: run on a virtual one and save what it shows.
. "$top/tools/xvfb.sh"
start_xvfb
"$binary" &
pid=$!
trap 'kill $pid 2>/dev/null || true; stop_xvfb' EXIT
window=$(xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1)
sleep 1 # the first paints and the window manager's placement
if [ "$program" = switchbox ]; then
  # Go, for the first card, which the list shows at start.
  info=$(xwininfo -id "$window")
  x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  xdotool mousemove $((x + 464)) $((y + 26)) click 1 mousemove $((x + 300)) $((y + 250))
  sleep 1 # the boxes' first paints
fi
mkdir -p "$top/build/screenshots"
shot="$top/build/screenshots/$program.png"
import -window root "$shot"
echo "No display here: ran $program on a virtual display ($DISPLAY)$([ "$program" = switchbox ] && echo ", pressed Go on the first card")."
echo "Screenshot saved to $shot"
