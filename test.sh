#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (unit, integration
# and end-to-end; the end-to-end tests start their own virtual displays).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/tools/setup.sh"
"$top/tools/build.sh"
cd "$top/build"
ctest --output-on-failure -j 2 --timeout 600

# Soak: the switchbox polling and clicked for two minutes; fails on RSS growth, a lost or
# reordered write or missed polls (tools/soak.sh runs the hour-long version).
"$top/tools/soak.sh" 120 "$top/build"
