#!/usr/bin/env bash
# The zip for Windows users: the programs (built by tools/build-windows.sh), the simulated
# driver in a folder of its own and a short README, as build-windows/dio-windows.zip.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$top/build-windows/project/bin
stage=$top/build-windows/package/dio-windows
rm -rf "$stage" && mkdir -p "$stage/simulator"
for p in settings.exe switchbox.exe cardguide.exe; do
  [ -f "$bin/$p" ] && cp "$bin/$p" "$stage/"
done
cp "$bin/CARDDRV.dll" "$bin/cardsim.exe" "$stage/simulator/"
# Without the debugging information, which stays in the build.
x86_64-w64-mingw32-strip "$stage"/*.exe "$stage"/simulator/*
# Windows users read it in Notepad: CR LF line ends.
sed 's/$/\r/' "$top/packaging/windows/README.txt" >"$stage/README.txt"
zip=$top/build-windows/dio-windows.zip
rm -f "$zip"
(cd "$stage/.." && cmake -E tar cf "$zip" --format=zip dio-windows)
echo "$zip"
