#!/usr/bin/env bash
# Builds the Debian packages from debian/ with dpkg-buildpackage into build-package/:
#   pcie-krt-utils            pcie-krt-settings, pcie-krt-switchbox, pcie-krt-cardguide, krtio,
#                             launcher entries, AppStream metainfo, icons, manual pages
#   pcie-krt-utils-simulated  the simulated libCARDDRV.so, cardsim and its manual page
# and their debug symbols (-dbgsym). The build runs in a copy of the tree (its files as they
# are now, committed or not), so that the working tree stays as it was; in a checkout,
# `dpkg-buildpackage -us -uc -b` builds the same from the tree itself, into its parent folder.
# JOBS caps the parallel compiles. Install with: sudo apt-get install ./build-package/*.deb
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir="$top/build-package"
src="$dir/pcie-krt-utils"
"$top/tools/setup.sh"
rm -rf "$dir"
mkdir -p "$src"
if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$top" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null --files-from=- -cf -) | tar -C "$src" -xf -
else
  tar -C "$top" --exclude='./build*' --exclude='./debian/build' -cf - . | tar -C "$src" -xf -
fi
command -v ccache >/dev/null 2>&1 && export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
(cd "$src" && DEB_BUILD_OPTIONS="parallel=${JOBS:-$(nproc)} ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -us -uc -b >"$dir/build.log" 2>&1) || { tail -n 60 "$dir/build.log"; exit 1; }
echo "Packages:"
ls -1 "$dir"/*.deb
