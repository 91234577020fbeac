#!/usr/bin/env bash
# Builds the unit and GUI tests once more with AddressSanitizer and UndefinedBehaviorSanitizer
# (in build-asan/ or $VARNO_ASAN_BUILD_DIR) and runs them; fails on any sanitizer report.
# Only the test executables are built, not the app or the benchmarks. Leak checks stay off
# (the tests' CTest environment sets detect_leaks=0): Qt's offscreen platform leaks by design.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VARNO_ASAN_BUILD_DIR:-$root/build-asan}
jobs=${VARNO_JOBS:-$(nproc)}

tests=()
for source in "$root"/tests/unit/test_*.cpp "$root"/tests/gui/test_*.cpp; do
  [[ -e $source ]] && tests+=("$(basename "$source" .cpp)")
done

# -O1 keeps the build quick on a small machine and the stack traces readable.
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DVARNO_SANITIZE=ON -DVARNO_WERROR=ON >/dev/null
cmake --build "$build_dir" -j "$jobs" --target "${tests[@]}"

cd "$build_dir"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
ctest --output-on-failure -j "$jobs" -L 'unit|gui' --timeout 600 || status=$?
# A report that did not end its test (a sanitizer told to go on) still fails the run.
if grep -E -n 'ERROR: (Address|Leak)Sanitizer|runtime error:' Testing/Temporary/LastTest.log; then
  echo "test-sanitizers: sanitizer report in the test output" >&2
  status=1
fi
exit $status
