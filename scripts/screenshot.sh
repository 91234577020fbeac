#!/usr/bin/env bash
# Shows the real main window under Xvfb with openbox, started with the sample settings files,
# opens one panel and saves a screenshot to the given PNG path: the whole screen, or with
# --crop only the window and its frame.
#   --panel NAME     about (the start), straight-line, floor-builder, object-mover, telematic
#                    or script
#   --scale N        the window drawn N times larger (N=2: as on a 192 dpi screen)
#   --floor-builder  a browser-like test peer runs beside the window, and the picture shows a
#                    100 by 100 floor being laid into it a few seconds after its Start, with the
#                    progress in the working notice
#   --fields WxD     the Floor Builder's width and depth typed in (100x100 with --floor-builder),
#                    so that its picture shows that floor; with --panel straight-line, a count N
#   --stop           with --floor-builder: Stop clicked before the picture is taken
#   --crop           only the main window, with its frame
# Usage: scripts/screenshot.sh [--panel NAME] [--scale N] [--floor-builder] [--fields WxD] [--stop]
#        [--crop] OUT.png
# (needs xvfb, openbox, xdotool and imagemagick; the script installs them)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VARNO_BUILD_DIR:-$root/build}
usage="usage: scripts/screenshot.sh [--panel NAME] [--scale N] [--floor-builder] [--fields WxD] [--stop] [--crop] OUT.png"
floor=false
crop=false
fields=
stop=false
panel=about
scale=1
while [[ $# -gt 1 ]]; do
  case $1 in
    --floor-builder) floor=true; panel=floor-builder ;;
    --crop) crop=true ;;
    --fields) fields=${2:?$usage}; shift ;;
    --stop) stop=true ;;
    --panel) panel=${2:?$usage}; shift ;;
    --scale) scale=${2:?$usage}; shift ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
  shift
done
out=${1:?$usage}
case $out in /*) ;; *) out=$PWD/$out ;; esac
[[ $scale =~ ^[1-4]$ ]] || { echo "screenshot.sh: --scale takes 1 to 4" >&2; exit 2; }
if $floor && [[ -z $fields ]]; then fields=100x100; fi
if [[ -n $fields ]]; then
  case $panel in
    floor-builder) [[ $fields =~ ^[0-9]+x[0-9]+$ ]] || { echo "screenshot.sh: --fields takes WIDTHxDEPTH" >&2; exit 2; } ;;
    straight-line) [[ $fields =~ ^[0-9]+$ ]] || { echo "screenshot.sh: --fields takes a count" >&2; exit 2; } ;;
    *) echo "screenshot.sh: --fields is for the Floor Builder and Straight Line" >&2; exit 2 ;;
  esac
fi

# Where to click for each panel, in twips on the window's client area: the middle of its button.
case $panel in
  about) button= ;;
  straight-line) button="562 3907" ;;
  floor-builder) button="1702 3907" ;;
  object-mover) button="2962 3907" ;;
  telematic) button="4177 3907" ;;
  script) button="1177 180" ;;
  *) echo "screenshot.sh: no panel $panel" >&2; exit 2 ;;
esac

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

# A folder of its own, so that the settings files beside the executable stay as they are.
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$build_dir/app/varno" "$root/samples/varno.ini" "$root/samples/rado.ini" "$work/"
# A long floor starts without its question, which would cover the window.
sed -i 's/^\[Keys\]$/[Keys]\nConfirmLongerThanS=0/' "$work/varno.ini"

# Xvfb picks a free display number and writes it to the pipe.
exec 3> >(cat >"$work/display")
Xvfb -displayfd 3 -screen 0 $((800 * scale))x$((600 * scale))x24 -dpi $((96 * scale)) -nolisten tcp \
  >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "screenshot.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

if $floor; then
  "$peer" --title "Active Worlds - Building at 12N 34E facing N" \
    --geometry $((340 * scale))x$((300 * scale))+$((440 * scale))+$((40 * scale)) \
    --log "$work/peer.log" >"$work/peer.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do grep -q ready "$work/peer.out" 2>/dev/null && break; sleep 0.1; done
fi

(cd "$work" && QT_SCALE_FACTOR=$scale ./varno) >"$work/varno.log" 2>&1 &
pids+=($!)
if ! window=$(timeout 20 xdotool search --sync --onlyvisible --name "Tolvane's Mavrion" | head -n1); then
  echo "screenshot.sh: the main window did not appear" >&2
  cat "$work/varno.log" >&2
  exit 1
fi
sleep 1.5 # let the window manager frame it and the window paint

# A click at a place given in twips (15 to the pixel at 96 dpi) on the window's client area.
click() {
  xdotool mousemove --window "$window" $(($1 * scale / 15)) $(($2 * scale / 15)) click 1
  sleep 0.3
}
if [[ -n $button ]]; then
  click $button
fi
if [[ $panel == floor-builder && -n $fields ]]; then
  # The Floor Builder's width and depth fields.
  click 2092 1342 && xdotool type --delay 20 "${fields%x*}"
  click 2092 1717 && xdotool type --delay 20 "${fields#*x}"
elif [[ -n $fields ]]; then
  # Straight Line's count.
  click 2010 1057 && xdotool type --delay 20 "$fields"
fi
if $floor; then
  # Its Start button.
  click 3525 2280
  sleep 4 # the notice shows the progress once a run has gone a second
  if $stop; then
    click 3525 2280
    sleep 1
  fi
fi
# The pointer off the window, so that no control shows it hovering.
xdotool mousemove 0 0
sleep 0.5
if $crop; then
  # The window manager's frame is the client's parent window; it holds the title bar.
  frame=$(xwininfo -id "$window" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  import -window "${frame:-$window}" "$out"
else
  import -window root "$out"
fi
echo "saved $out"
