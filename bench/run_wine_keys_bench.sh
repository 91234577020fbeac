#!/usr/bin/env bash
# Keys per second of the Windows build against the Linux build, side by side on one Xvfb
# desktop with openbox: both type the same text at the same [Keys] pace into the same
# Windows test peer under Wine (bench/bench_typing.cpp), the Linux build through XTest into
# the peer's X11 window, the Windows build through SendInput from inside Wine. Each pace is
# run RUNS times, the two builds in turn; the medians and their ratio are printed.
# Needs build/ and build-windows/ with the tests (scripts/build.sh, scripts/build-windows.sh
# -DVARNO_BUILD_TESTS=ON) and wine64.
# Usage: bench/run_wine_keys_bench.sh [KEYS [RUNS]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VARNO_BUILD_DIR:-$root/build}
windows_dir=${VARNO_WINDOWS_BUILD_DIR:-$root/build-windows}
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
[[ -x $wine ]] || { echo "run_wine_keys_bench.sh: wine64 is missing (scripts/install-deps.sh windows)" >&2; exit 2; }
for program in "$build_dir/bench/bench_typing" "$windows_dir/bench/bench_typing.exe" \
               "$windows_dir/tests/wine/varno_peer_win32.exe"; do
  [[ -x $program || -f $program ]] || { echo "run_wine_keys_bench.sh: $program is missing; build both with the tests" >&2; exit 2; }
done
keys=${1:-600}
runs=${2:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/varno-wine-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$root/tests/e2e/run_on_xvfb.sh" --wm openbox -- bash -c '
  set -euo pipefail
  wine=$1 wineserver=$2 linux=$3 windows=$4 peer=$5 work=$6 keys=$7 runs=$8
  export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
  [[ $(locale charmap 2>/dev/null) == UTF-8 ]] || export LC_ALL=C.UTF-8
  "$wine" wineboot -i >/dev/null 2>&1
  title="Active Worlds - Bench at 1N 1E facing N"
  log=$work/keys.log
  "$wine" "$peer" --title "$title" --log "Z:${log//\//\\}" >/dev/null 2>&1 &
  for _ in $(seq 100); do
    [[ -f $log ]] && break
    sleep 0.1
  done
  sleep 1
  median() { sort -n | awk "{ v[NR] = \$1 } END { print v[int((NR + 1) / 2)] }"; }
  printf "Keys per second into the Windows test peer under Wine, %d keys in strings of 60, %d runs each\n" "$keys" "$runs"
  printf "  %-28s %10s %10s %8s\n" "pace (hold, gap)" "Linux" "Windows" "ratio"
  for pace in "1000 4000" "0 0" "2000 8000"; do
    read -r hold gap <<<"$pace"
    : >"$work/linux" ; : >"$work/windows"
    for _ in $(seq "$runs"); do
      "$linux" "$title" "$log" "$keys" 60 "$hold" "$gap" >>"$work/linux" || echo "0 lost" >>"$work/linux"
      { "$wine" "$windows" "$title" "Z:${log//\//\\}" "$keys" 60 "$hold" "$gap" 2>/dev/null || echo "0 lost"; } \
        | tr -d "\r" >>"$work/windows"
    done
    l=$(median <"$work/linux")
    w=$(median <"$work/windows")
    lost=""
    grep -qv " $keys/$keys\$" "$work/linux" "$work/windows" && lost="  (LOST KEYS in some runs)"
    printf "  %-28s %10s %10s %8s%s\n" "$((hold / 1000)) ms, $((gap / 1000)) ms" "$l" "$w" \
      "$(awk -v a="$w" -v b="$l" "BEGIN { printf \"%.2fx\", (b > 0 ? a / b : 0) }")" "$lost"
  done
  "$wineserver" -k 2>/dev/null || true
' wine-bench "$wine" "$wineserver" "$build_dir/bench/bench_typing" "$windows_dir/bench/bench_typing.exe" \
  "$windows_dir/tests/wine/varno_peer_win32.exe" "$work" "$keys" "$runs"
