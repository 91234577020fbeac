#!/usr/bin/env bash
# Start-up of varno against a bare Qt Widgets window built the same way (and the same window
# with one label), on a fresh Xvfb without a window manager: medians of the time to the window
# mapped and of the memory two seconds later, and their ratios. Builds first when needed.
# Usage: bench/run_startup_bench.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VARNO_BUILD_DIR:-$root/build}
if [[ ! -x $build_dir/bench/bench_startup || ! -x $build_dir/bench/label_window || ! -x $build_dir/app/varno ]]; then
  VARNO_BUILD_DIR=$build_dir "$root/scripts/build.sh"
fi
"$root/tests/e2e/run_on_xvfb.sh" --wm none -- \
  "$build_dir/bench/bench_startup" "$build_dir/app/varno" "$build_dir/bench/bare_window" "${1:-9}" \
  "$build_dir/bench/label_window"
