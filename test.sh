#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (unit, integration
# and end-to-end; the end-to-end tests start their own virtual displays).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/tools/setup.sh"
"$top/tools/build.sh"
cd "$top/build"
ctest --output-on-failure -j 2 --timeout 600

# The Windows programs: cross-built, their tests run under Wine (tools/test-windows.sh).
"$top/tools/test-windows.sh"
