#!/usr/bin/env bash
# Shows the real main window under Xvfb with openbox, started with the sample settings files,
# and saves a screenshot of the screen to the given PNG path.
# Usage: scripts/screenshot.sh OUT.png   (needs xvfb, openbox, xdotool and imagemagick)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VARNO_BUILD_DIR:-$root/build}
out=${1:?usage: scripts/screenshot.sh OUT.png}
case $out in /*) ;; *) out=$PWD/$out ;; esac

"$root/scripts/install-deps.sh" screenshot
if [[ ! -x $build_dir/app/varno ]]; then
  VARNO_BUILD_DIR=$build_dir "$root/scripts/build.sh"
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

(cd "$work" && ./varno) >"$work/varno.log" 2>&1 &
pids+=($!)
if ! timeout 20 xdotool search --sync --onlyvisible --name "Tolvane's Mavrion" >/dev/null; then
  echo "screenshot.sh: the main window did not appear" >&2
  cat "$work/varno.log" >&2
  exit 1
fi
sleep 1.5 # let the window manager frame it and the window paint
import -window root "$out"
echo "saved $out"
