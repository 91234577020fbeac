#!/usr/bin/env bash
# Installs what is missing, builds (warnings as errors), and runs every test: unit, gui
# (offscreen) and e2e (each under an Xvfb of its own).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VARNO_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh" test
VARNO_BUILD_DIR=$build_dir "$root/scripts/build.sh" -DVARNO_WERROR=ON
cd "$build_dir"
ctest --output-on-failure -j "$(nproc)" --timeout 600
