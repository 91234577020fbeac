#!/usr/bin/env bash
# Runs the X11 benchmarks side by side on one fresh Xvfb desktop with openbox: keys per second
# into the test peer (ours paced and unpaced, xdotool type and key; ours unpaced against a bare
# XTest loop, the median of RUNS runs with requests and round trips a key), and the window walk
# over 500 windows against wmctrl -l. Builds first when needed.
# Usage: bench/run_x11_bench.sh [KEYS [WINDOWS [RUNS]]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VARNO_BUILD_DIR:-$root/build}
for tool in xdotool wmctrl Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "run_x11_bench.sh: $tool is missing (scripts/install-deps.sh test)" >&2; exit 2; }
done
if [[ ! -x $build_dir/bench/bench_x11_keys || ! -x $build_dir/tests/peer/varno_peer ]]; then
  VARNO_BUILD_DIR=$build_dir "$root/scripts/build.sh" -DVARNO_BUILD_TESTS=ON
fi
keys=${1:-500}
windows=${2:-500}
runs=${3:-5}
"$root/tests/e2e/run_on_xvfb.sh" --wm openbox -- bash -c '
  "$1/bench/bench_x11_keys" "$1/tests/peer/varno_peer" "$2" "$4"
  echo
  "$1/bench/bench_x11_walk" "$3"
' bench "$build_dir" "$keys" "$windows" "$runs"
