#!/usr/bin/env bash
# Start-up time of the switchbox under its own Xvfb, from launch until its window is
# mapped, against the simulated driver with the given card configuration (for example a
# driver that reports far more cards than it has). Prints one line per round.
#
# usage: switchbox_startup.sh <switchbox> <driver-dir> <config-file> [rounds=3] [deadline-s=300]
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: $0 <switchbox> <driver-dir> <config-file> [rounds] [deadline-s]" >&2
  exit 2
fi
SWITCHBOX=$1
DRIVER_DIR=$2
CONFIG=$3
ROUNDS=${4:-3}
DEADLINE_S=${5:-300}

command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed" >&2; exit 1; }

WORK=$(mktemp -d) # 0700, as the simulator demands of its state directory
APP_PID=
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  stop_xvfb
  rm -rf "$WORK"
}
. "$(dirname "$0")/../tools/xvfb.sh"
trap cleanup EXIT
trap 'exit 1' INT TERM
start_xvfb --no-wm || { echo "could not start Xvfb" >&2; exit 1; }

unset QT_QPA_PLATFORM
export CARDDRV_SIM_CONFIG=$CONFIG
export CARDDRV_SIM_STATE=$WORK/sim/state
export LD_LIBRARY_PATH="$DRIVER_DIR${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

status=0
for r in $(seq 1 "$ROUNDS"); do
  start=$(now_ms)
  "$SWITCHBOX" >"$WORK/switchbox.log" 2>&1 &
  APP_PID=$!
  shown=
  while :; do
    if xdotool search --onlyvisible --name '^PCIe-KRT-12/24 Switchbox$' >/dev/null 2>&1; then
      shown=yes
      break
    fi
    kill -0 "$APP_PID" 2>/dev/null || break
    [ $(($(now_ms) - start)) -ge $((DEADLINE_S * 1000)) ] && break
    sleep 0.02
  done
  elapsed=$(($(now_ms) - start))
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$APP_PID/status" 2>/dev/null || echo "?")
  if [ -n "$shown" ]; then
    echo "round $r: window shown after $elapsed ms (RSS ${rss} kB)"
  elif kill -0 "$APP_PID" 2>/dev/null; then
    echo "round $r: no window after $elapsed ms (deadline; RSS ${rss} kB)"
    status=1
  else
    wait "$APP_PID" || true
    echo "round $r: the program exited after $elapsed ms without a window: $(head -c 300 "$WORK/switchbox.log")"
    status=1
  fi
  kill "$APP_PID" 2>/dev/null || true
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=
done
exit $status
