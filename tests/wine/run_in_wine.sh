#!/usr/bin/env bash
# Runs a Windows program of the build under Wine: the CMake toolchain's emulator, so the
# Windows build's tests (<name>_wine) and its build-time tools go through here.
# Usage: run_in_wine.sh [--display] program.exe [args...]
# The program runs in the Wine prefix $VARNO_WINEPREFIX (~/.cache/varno/wine), made on first
# use; with --display, or when it is a test, on an Xvfb of its own (tests/e2e/run_on_xvfb.sh).
# Wine hands a Windows program no QT_* variable of ours, only its WINEQT_* form, so each is
# passed in that form; Qt Test writes to stderr only when told to.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

display=no
if [[ ${1:-} == --display ]]; then
  display=yes
  shift
fi
program=${1:?usage: run_in_wine.sh [--display] program.exe [args...]}
case $(basename "$program") in
  test_*) display=yes ;;
esac

export WINEPREFIX=${VARNO_WINEPREFIX:-$HOME/.cache/varno/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No .NET nor browser engine to install into the prefix: nothing here needs them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEARCH=win64
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [[ ! -f $WINEPREFIX/system.reg ]]; then
      wineboot --init >/dev/null 2>&1
      wineserver --wait
    fi
  ) 9>"$WINEPREFIX.lock"
fi

export QT_FORCE_STDERR_LOGGING=1
while IFS='=' read -r name _; do
  if [[ $name == QT_* ]]; then
    export "WINE$name=${!name}"
  fi
done < <(env)

if [[ $display == yes && -z ${VARNO_WINE_ON_DISPLAY:-} ]]; then
  exec env VARNO_WINE_ON_DISPLAY=1 "$here/../e2e/run_on_xvfb.sh" --wm none -- wine "$@"
fi
exec wine "$@"
