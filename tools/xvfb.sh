# Sourced by scripts: start_xvfb [--no-wm] starts a virtual display on a free number
# (with a window manager when one is installed, unless --no-wm) and exports DISPLAY;
# stop_xvfb ends them. Sets XVFB_PID (and WM_PID).
start_xvfb() {
  local wm=1 n
  [ "${1:-}" = --no-wm ] && wm=0
  for n in $(seq 60 160); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 1 200); do
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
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
      fi
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  done
  echo "could not start a virtual display" >&2
  return 1
}

stop_xvfb() {
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
}
