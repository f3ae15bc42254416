#!/usr/bin/env bash
# Runs a Windows program under Wine: the emulator of the Windows build's tests. The caller
# (tools/test-windows.sh) provides WINEPREFIX and DISPLAY.
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine-run.sh: WINEPREFIX is not set (run the suite through tools/test-windows.sh)" >&2
  exit 2
fi
wine=${WINE:-}
[ -n "$wine" ] || wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
exec "$wine" "$@"
