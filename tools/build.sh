#!/usr/bin/env bash
# Configures and builds the project into build/ (release with debug info).
# Extra arguments name the targets to build (default: everything); JOBS caps the parallel
# compiles (default: one per processor); DIO_WERROR=ON makes warnings errors, as CI does.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$top/build"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if ! cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DDIO_WERROR="${DIO_WERROR:-OFF}" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON > "$top/build/configure.log" 2>&1; then
  cat "$top/build/configure.log"
  exit 1
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$top/build" -j "${JOBS:-$(nproc)}" "${targets[@]}"
