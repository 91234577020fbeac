#!/usr/bin/env bash
# Installs what is missing, builds (warnings as errors), and runs every test: a short fuzz
# run of each parser, the unit and GUI tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, the whole suite (unit, gui offscreen, e2e each under
# an Xvfb of its own) in the normal build; then the Windows build's tests under Wine, and last
# the Windows zip and installer made and the installer checked under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VARNO_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh" test

"$root/scripts/fuzz-smoke.sh" "${VARNO_FUZZ_SECONDS:-10}"
"$root/scripts/test-sanitizers.sh"

VARNO_BUILD_DIR=$build_dir "$root/scripts/build.sh" -DVARNO_WERROR=ON -DVARNO_BUILD_TESTS=ON
cd "$build_dir"
ctest --output-on-failure -j "$(nproc)" --timeout 600

# The Windows build and its tests under Wine (<name>_wine): the unit and gui tests, and the
# Win32 layer against the Windows test peer and Wine's Notepad. The first run cross-builds
# Qt for Windows into ~/.cache/varno (minutes); later runs take it from there.
"$root/scripts/build-windows.sh" -DVARNO_WERROR=ON -DVARNO_BUILD_TESTS=ON
cd "${VARNO_WINDOWS_BUILD_DIR:-$root/build-windows}"
# Each test under Wine is a handful of processes (Xvfb, the Wine server, Wine's own services).
ctest --output-on-failure -j "$(( ($(nproc) + 1) / 2 ))" --timeout 600

# The Windows zip and installer, and the installer met under Wine as a user meets it: an
# upgrade over the version before, the Start-menu entry for every user, a running varno
# refused, the uninstall (scripts/check-package-windows.sh).
VARNO_WINDOWS_BUILD_DIR=${VARNO_WINDOWS_BUILD_DIR:-$root/build-windows} \
  "$root/scripts/package-windows.sh" -DVARNO_WERROR=ON -DVARNO_BUILD_TESTS=ON
