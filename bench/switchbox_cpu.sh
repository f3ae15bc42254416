#!/usr/bin/env bash
# CPU used by the switchbox while it polls an unchanging card (after Go), against a bare
# Qt program running a 15 ms no-op timer, each for the same time under its own Xvfb.
# CPU is the sum of the process's threads' run time (/proc/<pid>/task/*/schedstat, ns),
# taken before and after the window, so start-up is not counted. Both programs run at
# the same time; the ratio is of the totals over all rounds (goal: at most 1.1).
#
# usage: switchbox_cpu.sh <switchbox> <baseline> <driver-dir> [seconds=10] [rounds=3]
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: $0 <switchbox> <baseline> <driver-dir> [seconds] [rounds]" >&2
  exit 2
fi
SWITCHBOX=$1
BASELINE=$2
DRIVER_DIR=$3
WINDOW_S=${4:-10}
ROUNDS=${5:-3}

for tool in Xvfb xdotool xdpyinfo import stream md5sum; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed" >&2; exit 1; }
done

WORK=$(mktemp -d) # 0700, as the simulator demands of its state directory
XVFB_PID=
APP_PID=
BASE_PID=
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$BASE_PID" ] && kill "$BASE_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

die() { echo "switchbox_cpu: $*" >&2; exit 1; }

wait_for() {
  local what=$1
  shift
  local start=$SECONDS
  until "$@"; do
    kill -0 "$APP_PID" 2>/dev/null || die "the program exited while waiting for: $what"
    [ $((SECONDS - start)) -ge 10 ] && die "timed out waiting for: $what"
    sleep 0.02
  done
}

. "$(dirname "$0")/../tools/xvfb.sh"
start_xvfb --no-wm || die "could not start Xvfb"

unset QT_QPA_PLATFORM
export CARDDRV_SIM_CONFIG=$WORK/cards.conf
export CARDDRV_SIM_STATE=$WORK/sim/state
echo 'card 0x0FD0 "CPU bench" outputs=0x000F0F inputs=0x00A5A5' >"$CARDDRV_SIM_CONFIG"

cpu_ns() {
  local f run rest total=0
  for f in /proc/"$1"/task/*/schedstat; do
    read -r run rest <"$f" 2>/dev/null && total=$((total + run))
  done
  echo "$total"
}

find_window() { WIN=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1); [ -n "$WIN" ]; }
shoot() { import -window "$WIN" "$WORK/shot.ppm" 2>/dev/null; }
region() { stream -map rgb -storage-type char -extract "${1}x${2}+${3}+${4}" "$WORK/shot.ppm" - | md5sum; }
# Client coordinates of the 24-channel layout: Go, an empty spot, output boxes' indicators.
painted() { shoot && [ "$(region 80 21 424 16)" != "$(region 80 21 424 230)" ]; }
out_mark() { region 17 21 $((2 + 40 * $1)) 141; }
# The read-back 0x000F0F checks outputs 1 and 2 but not 4.
opened() { shoot && [ "$(out_mark 1)" = "$(out_mark 2)" ] && [ "$(out_mark 1)" != "$(out_mark 4)" ]; }

# One round: both programs side by side on the display (so the machine's load at the
# time weighs on both alike), each brought to its steady state; sets BASE_NS and SB_NS
# to their CPU time over the same window.
measure_round() {
  "$BASELINE" >"$WORK/baseline.log" 2>&1 &
  BASE_PID=$!
  APP_PID=$BASE_PID
  wait_for "the baseline window" find_window '^Switchbox CPU baseline$'

  rm -rf "$WORK/sim"
  LD_LIBRARY_PATH="$DRIVER_DIR${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$SWITCHBOX" >"$WORK/switchbox.log" 2>&1 &
  APP_PID=$!
  wait_for "the switchbox window" find_window '^PCIe-KRT-12/24 Switchbox$'
  wait_for "the first paint" painted
  xdotool mousemove --window "$WIN" 464 26 click 1
  wait_for "the boxes after Go" opened
  xdotool mousemove 1270 1010 # off both windows

  sleep 1 # let start-up work (fonts, first paints) finish
  local b0 s0 b1 s1
  b0=$(cpu_ns "$BASE_PID") s0=$(cpu_ns "$APP_PID")
  sleep "$WINDOW_S"
  b1=$(cpu_ns "$BASE_PID") s1=$(cpu_ns "$APP_PID")
  kill -0 "$BASE_PID" 2>/dev/null || die "the baseline exited during the measurement"
  kill -0 "$APP_PID" 2>/dev/null || die "the switchbox exited during the measurement"
  kill "$BASE_PID" "$APP_PID"
  wait "$BASE_PID" "$APP_PID" 2>/dev/null || true
  BASE_PID= APP_PID=
  BASE_NS=$((b1 - b0)) SB_NS=$((s1 - s0))
}

total_base=0
total_sb=0
echo "CPU over ${WINDOW_S} s windows on $DISPLAY, $ROUNDS rounds"
for r in $(seq 1 "$ROUNDS"); do
  measure_round
  b=$BASE_NS s=$SB_NS
  total_base=$((total_base + b))
  total_sb=$((total_sb + s))
  awk -v r="$r" -v b="$b" -v s="$s" 'BEGIN { printf "  round %d: baseline %.1f ms  switchbox %.1f ms  ratio %.2f\n", r, b / 1e6, s / 1e6, s / b }'
done
awk -v b="$total_base" -v s="$total_sb" -v n="$ROUNDS" -v w="$WINDOW_S" 'BEGIN {
  printf "switchbox polling CPU: %.2f ms/s, baseline (bare Qt, 15 ms no-op timer): %.2f ms/s\n", s / 1e6 / (n * w), b / 1e6 / (n * w)
  printf "ratio switchbox/baseline: %.2f (goal <= 1.1: %s)\n", s / b, (s / b <= 1.1 ? "met" : "MISSED")
}'
