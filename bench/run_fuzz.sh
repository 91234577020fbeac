#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, in build-fuzz/ or $VARNO_FUZZ_BUILD_DIR) and runs each
# for a bounded time, then prints its executions and findings. Exits non-zero on any finding.
# Usage: bench/run_fuzz.sh SECONDS_PER_TARGET [TARGET...]   (targets: fuzz_number_value, ...)
# The working corpus grows in $VARNO_FUZZ_CORPUS/<target> (default: the build folder), seeded
# from the committed fuzz/corpus/<target>; crashes, hangs and out-of-memory inputs are saved
# in the build folder's findings/ and named in the summary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: $0 SECONDS_PER_TARGET [TARGET...]}
shift
build_dir=${VARNO_FUZZ_BUILD_DIR:-$root/build-fuzz}
corpus_root=${VARNO_FUZZ_CORPUS:-$build_dir/corpus}
findings_dir=$build_dir/findings

if (( $# > 0 )); then
  targets=("$@")
else
  targets=()
  for source in "$root"/fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

# Debian's clang-14 alone installs only the versioned name.
fuzz_cxx=${VARNO_FUZZ_CXX:-}
if [[ -z $fuzz_cxx ]]; then
  fuzz_cxx=clang++
  command -v clang++ >/dev/null || ! command -v clang++-14 >/dev/null || fuzz_cxx=clang++-14
fi
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$fuzz_cxx" -DVARNO_FUZZ=ON -DVARNO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j "${VARNO_JOBS:-$(nproc)}" --target "${targets[@]}" >/dev/null

mkdir -p "$findings_dir"
failed=0
summary=()
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  corpus=$corpus_root/$target
  seeds=$root/fuzz/corpus/$target
  log=$build_dir/$target.log
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$findings_dir/$target-")
  if [[ -f $root/fuzz/$name.dict ]]; then
    options+=(-dict="$root/fuzz/$name.dict")
  fi
  before=$(find "$findings_dir" -name "$target-*" | wc -l)
  # New inputs go to the first folder only; the committed seeds stay as they are.
  status=0
  "$build_dir/fuzz/$target" "${options[@]}" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  new_findings=$(( $(find "$findings_dir" -name "$target-*" | wc -l) - before ))
  line="$target: ${executions:-?} executions in ${seconds} s, corpus $(find "$corpus" -type f | wc -l) inputs, findings: $new_findings"
  if (( status != 0 || new_findings > 0 )); then
    failed=1
    line+=" (exit $status; see $log)"
    echo "---- $target: finding" >&2
    grep -E -A 12 'ERROR: |FUZZ_CHECK|runtime error|deadly signal|Test unit written' "$log" | head -n 40 >&2 || true
  fi
  summary+=("$line")
done
printf '%s\n' "${summary[@]}"
exit $failed
