#!/usr/bin/env bash
# Runs shellcheck over the project's shell scripts (those named, or all: tools/*.sh, the hooks,
# run.sh, test.sh, .ci/run). test.sh runs it; tools/hooks/pre-commit checks staged ones.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
  scripts=("$@")
else
  scripts=(tools/*.sh tools/hooks/pre-commit run.sh test.sh .ci/run)
fi
shellcheck "${scripts[@]}"
