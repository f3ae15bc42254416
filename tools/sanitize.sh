#!/usr/bin/env bash
# Builds the programs and the test suite with AddressSanitizer (with its
# LeakSanitizer) and UndefinedBehaviorSanitizer into build-sanitize/ and runs the
# whole suite there: any memory error, undefined behaviour or leak of ours fails a
# test. ./test.sh runs it after the normal suite.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh"
dir="$top/build-sanitize"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
mkdir -p "$dir"
if ! cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDIO_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS="$flags" \
    -DDIO_WERROR="${DIO_WERROR:-OFF}" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" > "$dir/configure.log" 2>&1; then
  cat "$dir/configure.log"
  exit 1
fi
cmake --build "$dir" -j "${JOBS:-$(nproc)}"
cd "$dir"
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$top/tests/data/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The ASan runtime intercepts dlopen, so a library loaded by name at run time is looked
# up as if from the runtime, not from the program, whose RUNPATH then goes unread. Tests
# that need the driver absent or elsewhere set LD_LIBRARY_PATH themselves.
export LD_LIBRARY_PATH="$dir/simdrv${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
ctest --output-on-failure -j 2 --timeout 900
