#!/usr/bin/env bash
# Runs the tools benchmark on a fresh Xvfb desktop with openbox: a Floor Builder run of SIZE by
# SIZE against the test peer (wall time, keys sent and received, CPU over wall time, and the
# 100 by 100 wall time extrapolated from it unless SIZE is 100: that full floor takes about
# 21 minutes), then the delay from a Stop click to the last key and to the end of the run at
# several points of a Floor Builder run and of a script run.
# Builds first when needed.
# Usage: bench/run_tools_bench.sh [SIZE [OBJECT_SIZE]]   (defaults 25 and 20: about 2 minutes)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VARNO_BUILD_DIR:-$root/build}
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "run_tools_bench.sh: $tool is missing (scripts/install-deps.sh test)" >&2; exit 2; }
done
if [[ ! -x $build_dir/bench/bench_tools || ! -x $build_dir/tests/peer/varno_peer ]]; then
  VARNO_BUILD_DIR=$build_dir "$root/scripts/build.sh" -DVARNO_BUILD_TESTS=ON
fi
QT_QPA_PLATFORM=xcb "$root/tests/e2e/run_on_xvfb.sh" --wm openbox -- "$build_dir/bench/bench_tools" "$@"
