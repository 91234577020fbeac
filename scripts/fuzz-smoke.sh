#!/usr/bin/env bash
# A short fuzz run of every parser over the committed seed corpus, as CI runs it: fails on any
# crash, hang or broken property. Usage: scripts/fuzz-smoke.sh [SECONDS_PER_TARGET] (default 15)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
VARNO_FUZZ_CORPUS=$corpus "$root/bench/run_fuzz.sh" "${1:-15}"
