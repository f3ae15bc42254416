# Sourced by scripts: start_xvfb [--no-wm] starts a virtual display (with a window
# manager when one is installed, unless --no-wm) and exports DISPLAY; stop_xvfb ends
# them. Sets XVFB_PID (and WM_PID).
#
# Xvfb picks a free display number itself and writes it to -displayfd, so another server
# on the machine (another test, another container sharing the abstract socket namespace)
# can never be mistaken for ours.
start_xvfb() {
  local wm=1 numfile n= attempt
  [ "${1:-}" = --no-wm ] && wm=0
  for attempt in 1 2 3; do
    numfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
    XVFB_PID=$!
    n=
    for _ in $(seq 1 200); do
      n=$(tr -dc 0-9 <"$numfile")
      [ -n "$n" ] && break
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    rm -f "$numfile"
    # Up only once a client has connected to it.
    if [ -n "$n" ]; then
      for _ in $(seq 1 200); do
        xdpyinfo -display ":$n" >/dev/null 2>&1 && break 2
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.05
      done
    fi
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
    n=
  done
  if [ -z "$n" ]; then
    echo "could not start a virtual display" >&2
    return 1
  fi
  export DISPLAY=":$n"
  if [ $wm = 1 ] && command -v openbox >/dev/null 2>&1; then
    openbox >/dev/null 2>&1 &
    WM_PID=$!
    # A window mapped while the manager is still starting can be lost: wait for it.
    for _ in $(seq 1 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.05
    done
  fi
  return 0
}

stop_xvfb() {
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
}
