#!/usr/bin/env bash
# The real switchbox program under Xvfb against the simulated driver: press Go, click
# output boxes and watch the card's output register with cardsim, drive inputs with
# cardsim and watch the input boxes on screen.
#
# Boxes are read from screenshots by comparing a box's check indicator with the
# indicator of a box whose state is known (identical widgets in the same state draw
# identical pixels), so no reference pictures are stored.
#
# usage: switchbox_e2e.sh <switchbox> <cardsim> <driver-dir> <config>
# Exit codes: 0 pass, 1 fail, 77 skipped (no Xvfb).
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 <switchbox> <cardsim> <driver-dir> <config>" >&2
  exit 2
fi
SWITCHBOX=$1
CARDSIM=$2
DRIVER_DIR=$3
CONFIG=$4

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIP: Xvfb is not installed"
  exit 77
fi
for tool in xdotool xdpyinfo import stream md5sum; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done

DEADLINE_S=10
WORK=$(mktemp -d) # private, 0700: the simulator refuses a state directory others can write
XVFB_PID=
APP_PID=

cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  [ -n "$APP_PID" ] && wait "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && wait "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$WORK/switchbox.log" ]; then
    echo "--- switchbox output:" >&2
    cat "$WORK/switchbox.log" >&2
  fi
  [ -f "$WORK/shot.ppm" ] && cp "$WORK/shot.ppm" "${TMPDIR:-/tmp}/switchbox_e2e_failure.ppm" 2>/dev/null &&
    echo "last screenshot: ${TMPDIR:-/tmp}/switchbox_e2e_failure.ppm" >&2
  exit 1
}

# Retries a condition until it holds, for at most DEADLINE_S seconds.
wait_for() {
  local what=$1
  shift
  local start=$SECONDS
  until "$@"; do
    if [ -n "$APP_PID" ] && ! kill -0 "$APP_PID" 2>/dev/null; then
      fail "switchbox exited while waiting for: $what"
    fi
    [ $((SECONDS - start)) -ge "$DEADLINE_S" ] && fail "timed out waiting for: $what"
    sleep 0.02
  done
}

# ---- a display of our own ------------------------------------------------------------
. "$(dirname "$0")/../../tools/xvfb.sh"
start_xvfb --no-wm || fail "could not start Xvfb"

# ---- the program ---------------------------------------------------------------------
export CARDDRV_SIM_CONFIG=$CONFIG
export CARDDRV_SIM_STATE=$WORK/sim/state
unset QT_QPA_PLATFORM
LD_LIBRARY_PATH="$DRIVER_DIR${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$SWITCHBOX" >"$WORK/switchbox.log" 2>&1 &
APP_PID=$!

find_window() {
  WIN=$(xdotool search --onlyvisible --name '^PCIe-KRT-12/24 Switchbox$' 2>/dev/null | head -n 1)
  [ -n "$WIN" ]
}
wait_for "the switchbox window" find_window
eval "$(xdotool getwindowgeometry --shell "$WIN")"
echo "window $WIN at $X,$Y size ${WIDTH}x${HEIGHT} on $DISPLAY"

sim() { "$CARDSIM" "$@"; }
outputs_are() { [ "$(sim outputs 0)" = "$1" ]; }

# Client coordinates of the 24-channel layout: the groups stack 45 (Card) + 40 each,
# boxes sit 15 below a group's top, 40 pixels apart from 2.
box_x() { echo $((2 + 40 * ($1 % 12))); }
in_y() { if [ "$1" -lt 12 ]; then echo 60; else echo 100; fi; }
out_y() { if [ "$1" -lt 12 ]; then echo 140; else echo 180; fi; }

shoot() { import -window "$WIN" "$WORK/shot.ppm" 2>/dev/null; }
# Digest of a region of the last screenshot: <w> <h> <x> <y>.
region() { stream -map rgb -storage-type char -extract "${1}x${2}+${3}+${4}" "$WORK/shot.ppm" - | md5sum | cut -d' ' -f1; }
# The check indicator of a box (its caption, which differs per box, is left out).
in_mark() { region 17 21 "$(box_x "$1")" $(($(in_y "$1") + 1)); }
out_mark() { region 17 21 "$(box_x "$1")" $(($(out_y "$1") + 1)); }

click() { xdotool mousemove --window "$WIN" "$1" "$2" click 1; }
click_out() { click $(($(box_x "$1") + 8)) $(($(out_y "$1") + 11)); }

# ---- start-up and Go -----------------------------------------------------------------
painted() { shoot && [ "$(region 80 21 424 16)" != "$(region 80 21 424 230)" ]; }
wait_for "the window to be painted (Go button)" painted
click 464 26

# The read-back 0xFF00000A shows as outputs 1 and 3 checked, 2 not; input 2 is set.
# (The first box of a group touches the group's frame, so only later boxes compare.)
go_done() {
  shoot || return 1
  local o1 o2 o3 i1 i2
  o1=$(out_mark 1) o2=$(out_mark 2) o3=$(out_mark 3) i1=$(in_mark 1) i2=$(in_mark 2)
  [ "$o1" = "$o3" ] && [ "$o1" != "$o2" ] && [ "$i1" != "$i2" ] || return 1
  OUT_ON=$o1 OUT_OFF=$o2 IN_OFF=$i1 IN_ON=$i2
}
wait_for "the boxes after Go" go_done
[ "$OUT_ON" != "$IN_ON" ] || fail "enabled and disabled boxes look alike; the checks below would prove nothing"
outputs_are 0xFF00000A || fail "Go wrote the outputs: $(sim outputs 0)"
echo "ok: Go shows the read-back without writing"

# ---- outputs -------------------------------------------------------------------------
click_out 4
wait_for "output 4 written" outputs_are 0x0000001A
out4_is() { shoot && [ "$(out_mark 4)" = "$1" ]; }
wait_for "output box 4 checked" out4_is "$OUT_ON"
click_out 4
wait_for "output 4 cleared" outputs_are 0x0000000A
wait_for "output box 4 unchecked" out4_is "$OUT_OFF"
click_out 20
wait_for "output 20 written" outputs_are 0x0010000A
echo "ok: clicks write the whole output word"

# ---- inputs --------------------------------------------------------------------------
in_is() { shoot && [ "$(in_mark "$1")" = "$2" ]; }
sim set-input 0 3 1
wait_for "input box 3 checked" in_is 3 "$IN_ON"
sim set-input 0 17 1
wait_for "input box 17 checked" in_is 17 "$IN_ON"
sim set-input 0 3 0
wait_for "input box 3 unchecked" in_is 3 "$IN_OFF"
echo "ok: input boxes follow the card"

# An input box cannot be clicked.
click $(($(box_x 5) + 8)) $(($(in_y 5) + 11))
click_out 6 # a later event: once it is handled, the click on input 5 has been too
wait_for "output 6 written" outputs_are 0x0010004A
shoot
[ "$(in_mark 5)" = "$IN_OFF" ] || fail "a click changed input box 5"
[ "$(sim inputs 0)" = "0x00020004" ] || fail "inputs changed: $(sim inputs 0)"
echo "ok: input boxes ignore clicks"

# ---- loopback: an output click comes back as an input --------------------------------
sim loopback on
click_out 7
wait_for "output 7 written" outputs_are 0x001000CA
wait_for "input box 7 checked through the loopback" in_is 7 "$IN_ON"
echo "ok: loopback round trip"

echo "PASS"
