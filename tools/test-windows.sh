#!/usr/bin/env bash
# Builds the Windows programs (tools/build-windows.sh) and runs their tests under Wine on a
# virtual display: the model's suites as Windows programs (CTest label `windows`), then
# the end-to-end check of settings.exe and switchbox.exe (WineE2ETest from the Linux
# build in build/, which must be built first). Wine gets a prefix of its own in a
# temporary folder, made afresh for each run. The end-to-end check saves its screens in
# build-windows/screenshots (or SCREENSHOT_DIR).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/build-windows.sh"

# shellcheck source=tools/xvfb.sh
source "$top/tools/xvfb.sh"
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/dio-wine.XXXXXX")
export WINEPREFIX
# No prompts to install Wine's .NET and HTML engines, which nothing here needs.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=d"
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  stop_xvfb
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
start_xvfb --no-wm
"$top/tools/wine-run.sh" wineboot -i >/dev/null 2>&1

status=0
(cd "$top/build-windows/project" && ctest -L windows --output-on-failure -j 2 --timeout 600) || status=1

e2e=$top/build/tests/WineE2ETest
if [ -x "$e2e" ]; then
  # Its own display and programs; the prefix is shared.
  SCREENSHOT_DIR=${SCREENSHOT_DIR:-$top/build-windows/screenshots} WINDOWS_PROGRAMS="$top/build-windows/project" WINE_RUN="$top/tools/wine-run.sh" "$e2e" || status=1
else
  echo "test-windows.sh: $e2e is missing (build the Linux suite first)" >&2
  status=1
fi
exit $status
