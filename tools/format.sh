#!/usr/bin/env bash
# Formats the project's C++ sources with its .clang-format, in place.
#   tools/format.sh            every tracked source
#   tools/format.sh --check    lists the files that differ and fails if any does
#   tools/format.sh [--check] FILE...   only those files
# The .clang-format was made for clang-format 14 (tools/setup.sh installs it); other
# versions break some lines differently, so the check runs that version only.
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
[ ${#files[@]} -gt 0 ] || exit 0
if $check; then
  clang-format-14 --dry-run --Werror "${files[@]}"
else
  clang-format-14 -i "${files[@]}"
fi
