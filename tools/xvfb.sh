#!/usr/bin/env bash
# Virtual displays for the scripts and the end-to-end tests, started in one way only.
#
# Sourced: start_xvfb [--no-wm|--wm] starts a virtual display and exports DISPLAY; with
# no option a window manager (openbox) comes with it when one is installed, --wm insists
# on one, --no-wm goes without. stop_xvfb ends them. Sets XVFB_PID (and WM_PID).
#
# Run: xvfb.sh serve [--no-wm|--wm] starts one the same way, prints DISPLAY=, XVFB_PID=
# and WM_PID= lines and then READY on standard output, and keeps it until its standard
# input closes (its user is done, or died) or it is terminated.
#
# The screen is 1280x1024 at 24 bits unless XVFB_SCREEN gives another (e.g. 640x480x24).
#
# Xvfb picks a free display number itself and writes it to -displayfd, so another server
# on the machine (another test, another container sharing the abstract socket namespace)
# can never be mistaken for ours. It runs with -noreset: by default a server resets when
# its last client disconnects, and a client that connects during that reset (openbox
# right after the readiness probe, a program after a polling xdotool) is refused.

# Starts Xvfb; sets XVFB_PID and XVFB_NUMBER, or fails after three servers that never
# came up.
_start_server() {
  local numfile attempt
  for attempt in 1 2 3; do
    numfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 3>"$numfile" </dev/null >/dev/null 2>&1 &
    XVFB_PID=$!
    XVFB_NUMBER=
    for _ in $(seq 1 200); do
      XVFB_NUMBER=$(tr -dc 0-9 <"$numfile")
      [ -n "$XVFB_NUMBER" ] && break
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    rm -f "$numfile"
    # Up only once a client has connected to it.
    if [ -n "$XVFB_NUMBER" ]; then
      for _ in $(seq 1 200); do
        xdpyinfo -display ":$XVFB_NUMBER" >/dev/null 2>&1 && return 0
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.05
      done
    fi
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  done
  echo "could not start a virtual display" >&2
  return 1
}

# Starts openbox on DISPLAY and waits until it manages the display (a window mapped while
# the manager is still starting can be lost). A manager that exits on the way is replaced.
_start_window_manager() {
  local attempt log
  log=$(mktemp)
  for attempt in 1 2 3; do
    # A check window left by a manager that died must not pass for the new one's.
    xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null || true
    openbox </dev/null >/dev/null 2>"$log" &
    WM_PID=$!
    for _ in $(seq 1 200); do
      kill -0 "$WM_PID" 2>/dev/null || break
      if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        rm -f "$log"
        return 0
      fi
      sleep 0.05
    done
    echo "window manager attempt $attempt failed:" "$(head -c 500 "$log")" >&2
    kill "$WM_PID" 2>/dev/null || true
    wait "$WM_PID" 2>/dev/null || true
    WM_PID=
  done
  rm -f "$log"
  echo "could not start the window manager (openbox)" >&2
  return 1
}

start_xvfb() {
  local wm=auto
  case "${1:-}" in
    --no-wm) wm=no ;;
    --wm) wm=yes ;;
  esac
  XVFB_PID='' WM_PID=''
  _start_server || return 1
  export DISPLAY=":$XVFB_NUMBER"
  [ $wm = no ] && return 0
  if ! command -v openbox >/dev/null 2>&1; then
    [ $wm = auto ] && return 0
    echo "openbox is not installed" >&2
    stop_xvfb
    return 1
  fi
  _start_window_manager && return 0
  [ $wm = auto ] && return 0
  stop_xvfb
  return 1
}

stop_xvfb() {
  local pid
  for pid in ${WM_PID:-} ${XVFB_PID:-}; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  WM_PID='' XVFB_PID=''
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  if [ "${1:-}" != serve ]; then
    echo "usage: $0 serve [--no-wm|--wm]   (or source it for start_xvfb/stop_xvfb)" >&2
    exit 2
  fi
  shift
  watcher=
  trap '[ -n "$watcher" ] && kill "$watcher" 2>/dev/null; stop_xvfb; exit 0' TERM INT HUP
  start_xvfb "$@" || exit 1
  echo "DISPLAY=$DISPLAY"
  echo "XVFB_PID=$XVFB_PID"
  echo "WM_PID=${WM_PID:-}"
  echo READY
  # Waiting in `wait` (not `read`) lets a terminating signal through at once.
  cat <&0 >/dev/null &
  watcher=$!
  wait "$watcher"
  stop_xvfb
fi
