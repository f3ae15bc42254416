#!/usr/bin/env bash
# Builds the Debian packages into build-package/:
#   pcie-krt-utils            settings, switchbox, krtio, launcher entries, icons, manual page
#   pcie-krt-utils-simulated  the simulated libCARDDRV.so and cardsim
# A build of its own, installed under /usr (so the driver goes to the multiarch library
# folder) and without the test suites. Install with: sudo apt-get install ./build-package/*.deb
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir="$top/build-package"
"$top/tools/setup.sh"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
mkdir -p "$dir"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DDIO_BUILD_TESTS=OFF -DDIO_BUILD_BENCHMARKS=OFF "${launcher[@]}" >"$dir/configure.log" 2>&1 ||
  { cat "$dir/configure.log"; exit 1; }
cmake --build "$dir" -j "$(nproc)"
rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB)
echo "Packages:"
ls -1 "$dir"/*.deb
