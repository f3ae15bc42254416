#!/usr/bin/env bash
# Builds the Windows programs for both bitnesses (tools/build-windows.sh --arch) and runs
# their tests under Wine on one virtual display: the model's suites as Windows programs
# (CTest label `windows`) of each build, then the end-to-end checks of the programs
# (WineE2ETest from the Linux build in build/, which must be built first) with both
# builds at hand. Wine gets a prefix of its own in a temporary folder, made afresh for each
# run, with its 32- and 64-bit halves. The end-to-end check saves its screens in
# build-windows/screenshots (or SCREENSHOT_DIR).
#
# WINDOWS_ARCHES limits the builds whose suites run (default: "x86_64 i686"); the
# end-to-end checks always need both.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/windows-builds.sh
source "$top/tools/windows-builds.sh"
read -r -a arches <<<"${WINDOWS_ARCHES:-${windows_arches[*]}}"
for arch in "${windows_arches[@]}"; do
  "$top/tools/build-windows.sh" --arch "$arch"
done

# shellcheck source=tools/xvfb.sh
source "$top/tools/xvfb.sh"
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/dio-wine.XXXXXX")
export WINEPREFIX
# No prompts to install Wine's .NET and HTML engines, which nothing here needs.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=d"
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
# shellcheck disable=SC2317 # run by the EXIT trap
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  stop_xvfb
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
start_xvfb --no-wm
# The 64-bit loader makes a prefix with both halves (system32 and syswow64).
"$top/tools/wine-run.sh" wineboot -i >/dev/null 2>&1

status=0
for arch in "${arches[@]}"; do
  echo "== $arch: the suites as Windows programs"
  (cd "$(windows_build_dir "$arch")/project" && ctest -L windows --output-on-failure -j 2 --timeout 600) || status=1
done

e2e=$top/build/tests/WineE2ETest
if [ -x "$e2e" ]; then
  echo "== the programs under Wine"
  # Its own display and programs; the prefix is shared.
  SCREENSHOT_DIR=${SCREENSHOT_DIR:-$top/build-windows/screenshots} \
    WINDOWS_PROGRAMS="$(windows_build_dir x86_64)/project" WINDOWS_PROGRAMS_I686="$(windows_build_dir i686)/project" \
    WINE_RUN="$top/tools/wine-run.sh" "$e2e" || status=1
else
  echo "test-windows.sh: $e2e is missing (build the Linux suite first)" >&2
  status=1
fi

# The packages' check of the Linux suite skips itself where the Windows tools were missing
# when that suite ran (a fresh machine installs them above): here they are, and a skip
# would be a failure.
echo "== the Windows packages"
"$top/tests/windows-package-test.sh" "$top" "$top/build-windows/package-check" || status=1
exit $status
