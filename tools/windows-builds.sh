# shellcheck shell=bash
# Where each Windows build lives, for the scripts that build, test and package them
# (source this file). The 64-bit build keeps the folder it always had; the 32-bit build,
# the one for a 32-bit driver library, has a folder of its own beside it.
#   windows_build_dir ARCH   the build's folder (deps/, project/)
#   windows_bin_dir ARCH     its programs, CARDDRV.dll and test programs
# shellcheck disable=SC2034 # read by the scripts that source this file
windows_arches=(x86_64 i686)
windows_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

windows_build_dir() {
  case "$1" in
    x86_64) echo "$windows_top/build-windows" ;;
    i686) echo "$windows_top/build-windows-i686" ;;
    *) echo "unknown Windows architecture '$1' (x86_64 or i686)" >&2; return 1 ;;
  esac
}

windows_bin_dir() {
  local dir
  dir=$(windows_build_dir "$1") || return 1
  echo "$dir/project/bin"
}
