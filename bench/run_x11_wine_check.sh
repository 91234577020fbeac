#!/usr/bin/env bash
# Types into Wine's notepad, the closest receiver to the browser, on a fresh Xvfb desktop with
# openbox, at our pacing and faster, and shows what notepad saved: the check behind the pacing
# in X11KeyPacing.h. Needs wine64 (apt-get install wine64); a first run sets up a Wine prefix.
# Usage: bench/run_x11_wine_check.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VARNO_BUILD_DIR:-$root/build}
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
[[ -x $wine ]] || { echo "run_x11_wine_check.sh: wine64 is missing (apt-get install wine64)" >&2; exit 2; }
[[ -x $build_dir/tests/e2e/varno_send ]] || VARNO_BUILD_DIR=$build_dir "$root/scripts/build.sh" -DVARNO_BUILD_TESTS=ON
work=$(mktemp -d "${TMPDIR:-/tmp}/varno-wine.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$root/tests/e2e/run_on_xvfb.sh" --wm openbox -- bash -c '
  set -euo pipefail
  wine=$1 send=$2 work=$3
  export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  "$wine" wineboot -i >/dev/null 2>&1
  cd "$work"
  file="Active Worlds - Test at 32034N 32485E facing N.txt"
  : >"$file"
  "$wine" notepad "$file" >/dev/null 2>&1 &
  for _ in $(seq 100); do
    "$send" --activate "$file - Notepad" >/dev/null 2>&1 && break
    sleep 0.2
  done
  line="The quick brown Fox jumps over the lazy Dog 0123456789 "
  text="$line$line$line$line$line$line"
  tail=" é ß € ü éé"
  for pacing in default 1000,2000 0,0; do
    options=()
    [[ $pacing != default ]] && options=(--pacing "$pacing")
    start=$(date +%s%N)
    "$send" --activate "$file - Notepad" "^a{DELETE}" "${options[@]}" "$text$tail" "^s" >/dev/null
    took_ms=$(( ($(date +%s%N) - start) / 1000000 ))
    sleep 1
    saved=$(iconv -f cp1252 -t utf-8 "$file")
    verdict="LOST KEYS"
    [[ $saved == "$text$tail" ]] && verdict="complete"
    printf "  pacing %-10s %6d ms  %s\n" "$pacing" "$took_ms" "$verdict"
  done
  "$(dirname "$wine")/wineserver" -k 2>/dev/null || true
' wine-check "$wine" "$build_dir/tests/e2e/varno_send" "$work"
