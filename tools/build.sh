#!/usr/bin/env bash
# Configures and builds the project into build/ (release with debug info).
# Extra arguments name the targets to build (default: everything).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$top/build"
if ! cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$top/build/configure.log" 2>&1; then
  cat "$top/build/configure.log"
  exit 1
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$top/build" -j "$(nproc)" "${targets[@]}"
