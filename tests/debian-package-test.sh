#!/usr/bin/env bash
# The Debian packages as Debian's and freedesktop's tools see them: built from debian/ by
# tools/package.sh (dpkg-buildpackage), then
#   lintian -I -E --pedantic   nothing to say about any package (overrides carry reasons);
#   every file `cmake --install` installs is in a package (the simulated component in the
#                              simulated package, everything else in pcie-krt-utils);
#   the simulated driver provides, conflicts with and replaces libcarddrv;
#   appstreamcli validate-tree and desktop-file-validate on the unpacked programs' package
#                              have no remark; every program in /usr/bin has its manual page.
#
#   debian-package-test.sh [SOURCE_DIR]     (NO_BUILD=1: checks the packages already built)
set -uo pipefail
src=$(cd "${1:-$(dirname "$0")/..}" && pwd)
out="$src/build-package"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -n "${NO_BUILD:-}" ] || "$src/tools/package.sh" || { echo "FAIL: the packages did not build"; exit 1; }
changes=$(ls "$out"/*.changes)
main_deb=$(ls "$out"/pcie-krt-utils_*.deb)
sim_deb=$(ls "$out"/pcie-krt-utils-simulated_*.deb)
ls "$out"/pcie-krt-utils-dbgsym_*.deb "$out"/pcie-krt-utils-simulated-dbgsym_*.deb >/dev/null ||
  fail "no debug symbol packages"

lint=$(lintian -I -E --pedantic "$changes" 2>&1 | grep -v '^running with root privileges')
[ -z "$lint" ] || fail "lintian has remarks:"$'\n'"$lint"

# The packages' files against what cmake --install puts down from the same build.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
builddir="$out/pcie-krt-utils/debian/build"
DESTDIR="$work/plain" cmake --install "$builddir" >/dev/null || fail "cmake --install failed"
DESTDIR="$work/sim" cmake --install "$builddir" --component simulated >/dev/null || fail "cmake --install of the simulated component failed"
list_tree() { (cd "$1" && find . -type f -o -type l) | sed -e 's#^\./#/#' -e 's#\(/man/.*\)\.gz$#\1#' | grep -vE '^/usr/share/(doc|lintian/overrides)/' | sort; }
list_deb() { dpkg-deb -x "$1" "$work/x" && list_tree "$work/x" && rm -rf "$work/x"; }
installed_main=$(list_tree "$work/plain")
installed_sim=$(list_tree "$work/sim")
packaged_main=$(list_deb "$main_deb")
packaged_sim=$(list_deb "$sim_deb")
[ "$installed_main" = "$packaged_main" ] ||
  fail "pcie-krt-utils differs from cmake --install:"$'\n'"$(diff <(echo "$installed_main") <(echo "$packaged_main"))"
[ "$installed_sim" = "$packaged_sim" ] ||
  fail "pcie-krt-utils-simulated differs from its component:"$'\n'"$(diff <(echo "$installed_sim") <(echo "$packaged_sim"))"
for field in Provides Conflicts Replaces; do
  [ "$(dpkg-deb -f "$sim_deb" "$field")" = libcarddrv ] || fail "the simulated driver's $field is not libcarddrv"
done

dpkg-deb -x "$main_deb" "$work/tree"
remarks=$(appstreamcli validate-tree --no-net --pedantic --no-color "$work/tree" 2>&1)
[ $? -eq 0 ] && ! grep -qE '^ *[EWIP]: ' <<<"$remarks" || fail "appstreamcli validate-tree:"$'\n'"$remarks"
[ "$(ls "$work/tree/usr/share/metainfo" | wc -l)" -eq 3 ] || fail "not one metainfo per windowed program"
for entry in "$work"/tree/usr/share/applications/*.desktop; do
  remarks=$(desktop-file-validate "$entry" 2>&1) && [ -z "$remarks" ] || fail "desktop-file-validate $entry: $remarks"
done
dpkg-deb -x "$sim_deb" "$work/tree"
for program in "$work"/tree/usr/bin/*; do
  [ -f "$work/tree/usr/share/man/man1/$(basename "$program").1.gz" ] || fail "no manual page for $(basename "$program")"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "Debian packages: built, lintian and appstreamcli find nothing, every installed file packaged"
