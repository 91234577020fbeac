#!/usr/bin/env bash
# Installs what is missing, builds, and starts varno with the sample settings files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" build
"$root/scripts/build.sh" -DVARNO_BUILD_TESTS=OFF
exec "${VARNO_BUILD_DIR:-$root/build}/app/varno"
