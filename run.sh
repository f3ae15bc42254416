#!/usr/bin/env bash
# Installs what is missing, builds, and starts a program.
#   ./run.sh              the settings program
#   ./run.sh switchbox    the switchbox (on the simulated driver unless a driver is installed)
#   ./run.sh cardguide    the example host with the installed-cards window (same driver rule)
# Without a display the program runs on a virtual display; a screenshot is saved.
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
"$top/tools/build.sh" settings switchbox cardguide CARDDRV cardsim

if [ "$program" != settings ]; then
  if ldconfig -p 2>/dev/null | grep -q 'libCARDDRV\.so '; then
    echo "Using the installed card driver."
  else
    export LD_LIBRARY_PATH="$top/build/simdrv${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
    runtime=${XDG_RUNTIME_DIR:-/tmp/carddrv-sim-$(id -u)}
    if [ -n "${CARDDRV_SIM_CONFIG:-}" ]; then
      echo "Using the simulated driver with the cards of $CARDDRV_SIM_CONFIG."
    else
      echo "Using the simulated driver: one 24-channel and one 12-channel card."
    fi
    echo "Drive it from another terminal (same user):"
    echo "  $top/build/simdrv/cardsim show                  # outputs and inputs of every card"
    echo "  $top/build/simdrv/cardsim set-input 0 3 1       # set input 3 of card 0"
    echo "  $top/build/simdrv/cardsim loopback on           # outputs drive the inputs"
    echo "  (state file under $runtime/carddrv-sim unless CARDDRV_SIM_STATE says otherwise)"
  fi
fi

case "$program" in
  cardguide) binary="$top/build/examples/cardguide/cardguide" ;;
  *) binary="$top/build/$program/$program" ;;
esac
if [ -n "${DISPLAY:-}" ]; then
  exec "$binary"
fi

# No display: run on a virtual one and save what it shows.
. "$top/tools/xvfb.sh"
start_xvfb
"$binary" &
pid=$!
trap 'kill $pid 2>/dev/null || true; stop_xvfb' EXIT
xdotool search --sync --onlyvisible --name "^${title}\$" >/dev/null
sleep 1 # the first paints and the window manager's placement
mkdir -p "$top/build/screenshots"
shot="$top/build/screenshots/$program.png"
import -window root "$shot"
echo "No display here: ran $program on a virtual display ($DISPLAY)."
echo "Screenshot saved to $shot"
