#!/usr/bin/env bash
# Cross-builds the Windows programs with Debian's mingw-w64 toolchain: settings.exe,
# switchbox.exe, the example host, the simulated CARDDRV.dll with cardsim.exe and the test
# programs, each statically linked so that it runs on its own.
#
#   tools/build-windows.sh [--arch x86_64|i686] [--deps-only] [TARGET...]
#
# x86_64 (the default) builds into build-windows/, i686 into build-windows-i686/ (see
# tools/windows-builds.sh). A 32-bit driver library can only be loaded by the i686 programs.
#
# Installs what is missing from Debian's packages. libjpeg-turbo is cross-built from
# Debian's own source package of the version the Linux build uses (the photograph then
# decodes to the same pixels on both), fetched through a private apt configuration that
# leaves the system's sources alone; GoogleTest from the sources Debian's googletest
# package installs. Both are built once per architecture and kept in its build's deps/.
# The 32-bit Windows parts of Wine come from Debian's i386 architecture, added when missing.
#
# Extra arguments name the targets to build (default: everything). DIO_WERROR=ON makes
# warnings errors, as CI does (the dependencies are built without it).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/windows-builds.sh
source "$top/tools/windows-builds.sh"
# shellcheck source=tools/debian-source.sh
source "$top/tools/debian-source.sh"
arch=x86_64
deps_only=false
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --arch) arch=${2:?--arch needs x86_64 or i686}; shift 2 ;;
    --arch=*) arch=${1#--arch=}; shift ;;
    --deps-only) deps_only=true; shift ;;
    *) targets+=(--target "$1"); shift ;;
  esac
done
out=$(windows_build_dir "$arch")
deps=$out/deps
prefix=$deps/install
toolchain=$top/cmake/mingw-w64-$arch.cmake

packages=(
  cmake ninja-build dpkg-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix nasm googletest libjpeg62-turbo-dev
  icoutils wine64 wine32:i386 fonts-wine xvfb xauth xdotool x11-utils imagemagick
  wixl msitools osslsigncode openssl unzip
)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

install_missing() {
  local missing=() p
  # wine32 (the 32-bit programs' half of Wine) is an i386 package.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
  fi
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build_libjpeg() {
  local version stamp src
  version=$(dpkg-query -W -f='${source:Version}' libjpeg62-turbo-dev)
  stamp=$prefix/.libjpeg-turbo-$version
  [ -f "$stamp" ] && return 0
  echo "Cross-building libjpeg-turbo $version from Debian's source package"
  src=$deps/src
  debian_source libjpeg-turbo "$version" "$deps" "$src/libjpeg-turbo"
  cmake -S "$src/libjpeg-turbo" -B "$deps/libjpeg-turbo-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -DWITH_SIMD=ON >"$deps/libjpeg-turbo-configure.log"
  cmake --build "$deps/libjpeg-turbo-build" -j "${JOBS:-$(nproc)}"
  cmake --install "$deps/libjpeg-turbo-build" >/dev/null
  touch "$stamp"
}

build_googletest() {
  local version stamp
  version=$(dpkg-query -W -f='${Version}' googletest)
  stamp=$prefix/.googletest-$version
  [ -f "$stamp" ] && return 0
  echo "Cross-building GoogleTest $version from Debian's googletest sources"
  cmake -S /usr/src/googletest -B "$deps/googletest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON >"$deps/googletest-configure.log"
  cmake --build "$deps/googletest-build" -j "${JOBS:-$(nproc)}"
  cmake --install "$deps/googletest-build" >/dev/null
  touch "$stamp"
}

install_missing
mkdir -p "$deps"
build_libjpeg
build_googletest
$deps_only && exit 0

# Programs and the DLL in one folder, as Windows finds a program's libraries beside it.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if ! cmake -S "$top" -B "$out/project" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DDIO_WINDOWS_DEPS="$prefix" -DDIO_WERROR="${DIO_WERROR:-OFF}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIO_BUILD_BENCHMARKS=OFF -DCMAKE_CROSSCOMPILING_EMULATOR="$top/tools/wine-run.sh" \
  -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$out/project/bin" "${launcher[@]}" >"$out/configure.log" 2>&1; then
  cat "$out/configure.log"
  exit 1
fi
cmake --build "$out/project" -j "${JOBS:-$(nproc)}" "${targets[@]}"
