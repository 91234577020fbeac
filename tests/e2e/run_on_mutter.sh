#!/usr/bin/env bash
# Runs a command on a GNOME desktop of its own without a screen: a headless mutter (GNOME's
# compositor, as a Wayland display server) in a D-Bus session of its own, with Xwayland as the
# command's X display, as on a GNOME Wayland session. Everything started here ends here.
# Usage: run_on_mutter.sh [--] command [args...]
# The command sees DISPLAY (Xwayland), WAYLAND_DISPLAY, and VARNO_E2E_WM set to mutter.
set -euo pipefail

[[ ${1:-} == -- ]] && shift
if (( $# == 0 )); then
  echo "usage: run_on_mutter.sh [--] command [args...]" >&2
  exit 2
fi
for tool in mutter Xwayland dbus-run-session xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "run_on_mutter.sh: $tool is missing; install the test packages: scripts/install-deps.sh test" >&2
    exit 2
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/varno-mutter.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
# mutter keeps its Wayland socket and the Xwayland authority in the runtime folder; its own
# folders keep any user's GNOME settings out.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache \
  XDG_DATA_HOME=$work/data VARNO_E2E_WM=mutter
unset DISPLAY WAYLAND_DISPLAY

# mutter starts the command once Xwayland and its window manager are up, and ends with it,
# passing on a failure. Its own chatter goes to a log that is shown only when the run fails.
status=0
dbus-run-session -- mutter --headless --wayland --virtual-monitor 1280x1024 -- "$@" \
  2>"$work/mutter.log" || status=$?
# A request stamped 0 is one that mutter's focus-stealing prevention may refuse.
if grep -q 'timestamp of 0' "$work/mutter.log"; then
  echo "run_on_mutter.sh: a client sent mutter an activation stamped 0:" >&2
  grep 'timestamp of 0' "$work/mutter.log" | head -n 3 >&2
  (( status != 0 )) || status=1
fi
[[ -n ${VARNO_MUTTER_LOG:-} ]] && cp "$work/mutter.log" "$VARNO_MUTTER_LOG"
if (( status != 0 )); then
  echo "---- run_on_mutter.sh: exit $status; mutter's log:" >&2
  grep -v -e '^$' "$work/mutter.log" | tail -n 30 >&2
fi
exit "$status"
