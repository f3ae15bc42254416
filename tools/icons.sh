#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its one source, packaging/icons/pcie-krt.svg,
# into packaging/icons/<size>x<size>/pcie-krt.png, the sizes launchers and menus ask for.
# The PNGs are stored in the repository so that neither the build nor the package needs an
# SVG renderer; run this after changing the SVG and commit what it writes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
icons="$top/packaging/icons"
if ! command -v rsvg-convert >/dev/null 2>&1; then
  echo "rsvg-convert is missing: run tools/setup.sh (package librsvg2-bin)" >&2
  exit 1
fi
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$icons/${size}x${size}"
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "$icons/${size}x${size}/pcie-krt.png" "$icons/pcie-krt.svg"
done
echo "Rendered $icons/{16,22,24,32,48,64,128,256}x*/pcie-krt.png"
