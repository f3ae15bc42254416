#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang into build-fuzz/ and runs each, one
# after the other, on a corpus seeded from the project's own files and the inputs kept
# in tests/data/fuzz-regressions/. Prints executions, exec/s and coverage per target.
# libjpeg-turbo is built from Debian's own source package of the version the other
# builds use, instrumented like the targets so that the jpeg target sees its decoder's
# branches; it is built once and kept in build-fuzz/deps/.
#
#   tools/fuzz.sh [-t SECONDS] [-n RUNS] [-j JOBS] [TARGET...]
#     -t  stop each target after this many seconds (default 60)
#     -n  stop each target after this many executions (default: no limit)
#     -j  fuzz each target in this many processes at once (libFuzzer's fork mode;
#         default 1: one process, as CI runs it)
#     TARGET: layout, jpeg, rtf, simconfig (default: all)
#
# Fails when a target finds a crash, a leak, a hang or an out-of-memory; the input is
# left in build-fuzz/findings/ (fix it, then keep it in tests/data/fuzz-regressions/).
# The corpus grows in build-fuzz/corpus/ from run to run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=60
runs=0
jobs=1
while getopts "t:n:j:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    n) runs=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) sed -n '9,14p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(layout jpeg rtf simconfig)

"$top/tools/setup.sh"
# shellcheck source=tools/debian-source.sh
source "$top/tools/debian-source.sh"
dir="$top/build-fuzz"
mkdir -p "$dir"
jobs_build=${JOBS:-$(nproc)}
# The targets' own instrumentation (see DIO_FUZZ in the top-level CMakeLists.txt).
instrument="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

# Without SIMD: the assembly paths are invisible to coverage and to the sanitizers.
deps="$dir/deps"
jpeg_prefix="$deps/install"
jpeg_version=$(dpkg-query -W -f='${source:Version}' libjpeg62-turbo-dev)
jpeg_stamp="$jpeg_prefix/.libjpeg-turbo-$jpeg_version-$(printf '%s' "$instrument" | md5sum | cut -c1-8)"
if [ ! -f "$jpeg_stamp" ]; then
  echo "Building libjpeg-turbo $jpeg_version from Debian's source package, instrumented"
  mkdir -p "$deps"
  debian_source libjpeg-turbo "$jpeg_version" "$deps" "$deps/libjpeg-turbo"
  rm -rf "$deps/libjpeg-turbo-build" "$jpeg_prefix"
  if ! CC=clang cmake -S "$deps/libjpeg-turbo" -B "$deps/libjpeg-turbo-build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS="$instrument" -DCMAKE_INSTALL_PREFIX="$jpeg_prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
      -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -DWITH_SIMD=OFF > "$deps/libjpeg-turbo-configure.log" 2>&1; then
    cat "$deps/libjpeg-turbo-configure.log"
    exit 1
  fi
  # The library alone: its programs and tests are not needed here.
  cmake --build "$deps/libjpeg-turbo-build" -j "$jobs_build" --target jpeg-static > "$deps/libjpeg-turbo-build.log"
  mkdir -p "$jpeg_prefix/include" "$jpeg_prefix/lib"
  cp "$deps/libjpeg-turbo-build/libjpeg.a" "$jpeg_prefix/lib/"
  cp "$deps/libjpeg-turbo-build/jconfig.h" "$deps/libjpeg-turbo"/{jpeglib.h,jmorecfg.h,jerror.h} "$jpeg_prefix/include/"
  touch "$jpeg_stamp"
fi

if ! CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIO_FUZZ=ON -DDIO_WERROR="${DIO_WERROR:-OFF}" \
    -DDIO_BUILD_TESTS=OFF -DDIO_BUILD_BENCHMARKS=OFF -DJPEG_INCLUDE_DIR="$jpeg_prefix/include" \
    -DJPEG_LIBRARY_RELEASE="$jpeg_prefix/lib/libjpeg.a" > "$dir/configure.log" 2>&1; then
  cat "$dir/configure.log"
  exit 1
fi
cmake --build "$dir" -j "$jobs_build" --target fuzz_targets

# Seeds: the project's own files, rebuilt every run.
seeds="$dir/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{layout,jpeg,rtf,simconfig}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
photo="$top/settings/data/card.jpg"
cp "$photo" "$seeds/jpeg/card.jpg"
djpeg -scale 1/8 "$photo" > "$work/small.ppm"
cjpeg -progressive "$work/small.ppm" > "$seeds/jpeg/small-progressive.jpg"
cjpeg "$work/small.ppm" > "$seeds/jpeg/small-baseline.jpg"
cjpeg -grayscale "$work/small.ppm" > "$seeds/jpeg/small-grey.jpg"
cjpeg -arithmetic "$work/small.ppm" > "$seeds/jpeg/small-arithmetic.jpg"
cjpeg -restart 1 -sample 2x2 "$work/small.ppm" > "$seeds/jpeg/small-restart-subsampled.jpg"
djpeg -scale 1/2 -bmp "$seeds/jpeg/small-baseline.jpg" > "$work/tiny.bmp"
djpeg -scale 1/2 -colors 16 -bmp "$seeds/jpeg/small-baseline.jpg" > "$work/tiny-16.bmp"

cp "$top/switchbox/MainUnit.lyt" "$top"/tests/data/layouts/*.lyt "$top"/tests/data/setupctrls/*.lyt "$seeds/layout/"
# The settings window with small pictures of each kind in place of the photograph
# (which the jpeg target has), so inputs stay small and mutations fast.
for picture in "$seeds/jpeg/small-progressive.jpg:TJPEGImage" "$work/tiny.bmp:TBitmap" \
    "$work/tiny-16.bmp:TBitmap"; do
  file=${picture%%:*}
  class=${picture##*:}
  seed="$seeds/layout/template-$(basename "${file%.*}").lyt"
  cp "$top/settings/template.lyt" "$seed"
  python3 "$top/tools/layout_picture.py" "$seed" "$file" "$class"
done

"$dir/fuzz/help_document_seeds" "$seeds/rtf"

cp "$top"/tests/data/switchbox/*.conf "$seeds/simconfig/"
awk '/^## Config format/ { f = 1 } f && /^```$/ { if (++n == 2) exit; next } f && n == 1' \
  "$top/simdrv/README.md" > "$seeds/simconfig/readme-example.conf"

mkdir -p "$dir/findings"
status=0
for t in "${targets[@]}"; do
  corpus="$dir/corpus/$t"
  kept="$top/tests/data/fuzz-regressions/$t"
  mkdir -p "$corpus"
  dirs=("$corpus" "$seeds/$t")
  [ -d "$kept" ] && dirs+=("$kept")
  args=(-max_total_time="$seconds" -timeout=25 -print_final_stats=1 -artifact_prefix="$dir/findings/$t-")
  [ "$runs" -gt 0 ] && args+=(-runs="$runs")
  # Fork mode passes over timeouts and out-of-memory inputs unless told otherwise; here
  # they are findings, as in one process.
  [ "$jobs" -gt 1 ] && args+=(-fork="$jobs" -ignore_timeouts=0 -ignore_ooms=0 -ignore_crashes=0)
  # The photograph (78 KB) takes the decoder tens of milliseconds; cut to this size it
  # still starts mutations from a real progressive header, at a fraction of the cost.
  [ "$t" = jpeg ] && args+=(-max_len=16384)
  [ -f "$top/fuzz/$t.dict" ] && args+=(-dict="$top/fuzz/$t.dict")
  log="$dir/fuzz_$t.log"
  if "$dir/fuzz/fuzz_$t" "${args[@]}" "${dirs[@]}" > "$log" 2>&1; then
    result=ok
  else
    result=FAILED
    status=1
  fi
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -1)
  if [ "$jobs" -gt 1 ]; then
    # The parent's progress lines add up its jobs: "#RUNS: cov: ... exec/s RATE ... time: Ns".
    last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1)
    execs=$(sed -nE 's/^#([0-9]+):.*/\1/p' <<< "$last")
    elapsed=$(sed -nE 's/.* time: ([0-9]+)s.*/\1/p' <<< "$last")
    rate=$([ -n "$execs" ] && [ "${elapsed:-0}" -gt 0 ] && echo $((execs / elapsed)) || echo ?)
    echo "fuzz_$t: $result, ${execs:-?} executions in $jobs processes, $rate exec/s, $cov, ${elapsed:-?} s"
  else
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
    echo "fuzz_$t: $result, ${execs:-?} executions, ${rate:-?} exec/s, $cov, peak RSS ${rss:-?} MB"
  fi
  if [ $result = FAILED ]; then
    grep -E '^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written|.*fuzzer: )' "$log" || tail -30 "$log"
  fi
done
exit $status
