#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over the sources that ship (the framework,
# the programs, the driver parts) as a build compiled them (its compile_commands.json,
# which tools/build.sh exports), JOBS files at once (default: one per processor). Fails on
# any finding; the whole output is kept in BUILD/tidy.log. The tests are left out: their
# scenarios are long by design, and checking them would double the run.
#   tools/tidy.sh [BUILD] [FILE-REGEX]   BUILD defaults to build/; FILE-REGEX narrows the files
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
# Our own folders only: the build's generated sources (embedded layouts) are left out.
files=${2:-"^$top/(framework|SetupCtrls|settings|switchbox|carddrv|simdrv|krtio|examples|fuzz)/"}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy.sh: $build/compile_commands.json is missing (tools/build.sh exports it)" >&2
  exit 1
fi
log=$build/tidy.log
started=$SECONDS
status=0
run-clang-tidy-14 -j "${JOBS:-$(nproc)}" -p "$build" -quiet "$files" > "$log" 2>&1 || status=$?
count=$(grep -c 'clang-tidy-14 --use-color' "$log" || true)
# The findings without the progress lines, the counts of what was suppressed and the
# colours run-clang-tidy always asks for.
sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -vE '^(clang-tidy-14 |[0-9]+ warnings? (and [0-9]+ errors? )?generated\.|Suppressed [0-9]+ warnings|Use -header-filter|Error while processing)' \
  | grep -v '^$' || true
echo "tidy.sh: $count files in $((SECONDS - started)) s"
if [ $status -ne 0 ]; then
  echo "tidy.sh: findings above (the whole output: $log)" >&2
fi
exit $status
