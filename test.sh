#!/usr/bin/env bash
# The whole check, as CI runs it: checks the formatting and the shell scripts, installs what
# is missing, builds (warnings are errors), runs the whole test
# suite (unit, integration and end-to-end; the end-to-end tests start their own virtual
# displays) and clang-tidy, then the Debian packages built and checked with lintian and
# appstreamcli, then the same suite built with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer,
# then each fuzz target briefly, then a short soak of the switchbox, then the Windows
# programs cross-built and tested under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
started=$SECONDS
phase() { echo "== $1 ($((SECONDS - started)) s in)"; }
# Warnings are errors in every build below (the build scripts pass DIO_WERROR to CMake).
export DIO_WERROR=ON

# The fast checks first: the C++ sources' formatting and the shell scripts.
phase "format and shell scripts"
"$top/tools/setup.sh"
"$top/tools/format.sh" --check
"$top/tools/shellcheck.sh"

# Setup and the normal build.
phase "setup and build"
"$top/tools/setup.sh"
"$top/tools/build.sh"

# The whole suite.
phase "test suite"
(cd "$top/build" && ctest --output-on-failure -j 2 --timeout 600)

# clang-tidy over the sources that ship, as the normal build compiled them.
phase "clang-tidy"
"$top/tools/tidy.sh" "$top/build"

# The Debian packages: dpkg-buildpackage (build-package/), lintian, appstreamcli, and every
# installed file in a package.
phase "Debian packages"
"$top/tests/debian-package-test.sh" "$top"

# The whole suite again, built with ASan, UBSan and LSan (build-sanitize/).
phase "test suite under the sanitizers"
"$top/tools/sanitize.sh"

# Each fuzz target for 15 seconds on its seeds and kept regressions (build-fuzz/).
phase "fuzz targets, briefly"
"$top/tools/fuzz.sh" -t 15

# Soak: the switchbox polling and clicked for two minutes while krtio pulses and sets other
# outputs of the same card; fails on RSS growth, a lost or reordered write, a krtio update
# that another write straddled, an output left on, or missed polls (tools/soak.sh runs the
# hour-long version).
phase "soak, two minutes"
"$top/tools/soak.sh" 120 "$top/build"

# The Windows programs: cross-built, their tests run under Wine (build-windows/).
phase "Windows programs under Wine"
"$top/tools/test-windows.sh"

phase "done"
