#!/usr/bin/env bash
# Runs a command on a desktop of its own: a fresh Xvfb on a free display, and with
# --wm openbox the openbox window manager on it. Everything started here is ended here.
# Usage: run_on_xvfb.sh [--wm openbox|none] [--] command [args...]
# The command sees DISPLAY, and VARNO_E2E_WM set to openbox or none.
set -euo pipefail

wm=none
while (( $# > 0 )); do
  case $1 in
    --wm) wm=${2:?--wm takes openbox or none}; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if (( $# == 0 )); then
  echo "usage: run_on_xvfb.sh [--wm openbox|none] [--] command [args...]" >&2
  exit 2
fi
if [[ $wm != none && $wm != openbox ]]; then
  echo "run_on_xvfb.sh: unknown window manager '$wm' (openbox or none)" >&2
  exit 2
fi
for tool in Xvfb xprop ${wm/none/}; do
  if ! command -v "$tool" >/dev/null; then
    echo "run_on_xvfb.sh: $tool is missing; install the test packages: scripts/install-deps.sh test" >&2
    exit 2
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/varno-e2e.XXXXXX")
xvfb_pid=
wm_pid=
cleanup() {
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  [[ -n $wm_pid ]] && wait "$wm_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Bounded waits: a machine under load gets 20 s, a broken one fails instead of hanging.
wait_for() {
  local what=$1; shift
  for _ in $(seq 200); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  echo "run_on_xvfb.sh: $what did not come up" >&2
  return 1
}

# Xvfb picks a free display itself and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for Xvfb grep -q '[0-9]' "$work/display" || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(tr -dc 0-9 <"$work/display")"

if [[ $wm == openbox ]]; then
  # Its own configuration folders, so that no user setting changes what the tests see.
  XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data \
    openbox >"$work/wm.log" 2>&1 &
  wm_pid=$!
  wait_for openbox bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' \
    || { cat "$work/wm.log" >&2; exit 1; }
fi
export VARNO_E2E_WM=$wm

status=0
"$@" || status=$?
exit "$status"
