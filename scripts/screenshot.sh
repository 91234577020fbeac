#!/usr/bin/env bash
# Shows the real main window under Xvfb with openbox, started with the sample settings files,
# and saves a screenshot of the screen to the given PNG path. With --floor-builder a
# browser-like test peer runs beside it, and the picture shows a 100 by 100 floor being laid
# into it a few seconds after its Start, with the progress in the working notice.
# Usage: scripts/screenshot.sh [--floor-builder] OUT.png
# (needs xvfb, openbox, xdotool and imagemagick; the script installs them)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VARNO_BUILD_DIR:-$root/build}
floor=false
if [[ ${1:-} == --floor-builder ]]; then floor=true; shift; fi
out=${1:?usage: scripts/screenshot.sh [--floor-builder] OUT.png}
case $out in /*) ;; *) out=$PWD/$out ;; esac

"$root/scripts/install-deps.sh" screenshot
if [[ ! -x $build_dir/app/varno ]]; then
  VARNO_BUILD_DIR=$build_dir "$root/scripts/build.sh"
fi
peer=$build_dir/tests/peer/varno_peer
if $floor && [[ ! -x $peer ]]; then
  # Only the peer of the tests, not the whole suite.
  cmake -S "$root" -B "$build_dir" -DVARNO_BUILD_TESTS=ON >/dev/null
  cmake --build "$build_dir" -j "$(nproc)" --target varno_peer >/dev/null
fi
for tool in Xvfb openbox xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing" >&2; exit 1; }
done

# A folder of its own, so the sample files beside the executable stay as they are.
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$build_dir/app/varno" "$root/samples/varno.ini" "$root/samples/rado.ini" "$work/"

# Xvfb picks a free display number and writes it to the pipe.
exec 3> >(cat >"$work/display")
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "screenshot.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

if $floor; then
  "$peer" --title "Active Worlds - Building at 12N 34E facing N" --geometry 340x300+440+40 \
    --log "$work/peer.log" >"$work/peer.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do grep -q ready "$work/peer.out" 2>/dev/null && break; sleep 0.1; done
fi

(cd "$work" && ./varno) >"$work/varno.log" 2>&1 &
pids+=($!)
if ! window=$(timeout 20 xdotool search --sync --onlyvisible --name "Tolvane's Mavrion" | head -n1); then
  echo "screenshot.sh: the main window did not appear" >&2
  cat "$work/varno.log" >&2
  exit 1
fi
sleep 1.5 # let the window manager frame it and the window paint

if $floor; then
  # Places inside the window, in pixels: the Floor Builder button, its width and depth fields
  # and its Start button.
  click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }
  click 113 260
  click 139 89 && xdotool type --delay 20 100
  click 139 114 && xdotool type --delay 20 100
  click 235 152
  sleep 4 # the notice shows the progress once a run has gone a second
fi
import -window root "$out"
echo "saved $out"
