#!/usr/bin/env bash
# Formats the project's C++ sources with its .clang-format, in place.
#   tools/format.sh            every tracked source
#   tools/format.sh --check    lists the files that differ and fails if any does
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --check ]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
