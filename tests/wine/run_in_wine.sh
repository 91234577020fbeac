#!/usr/bin/env bash
# Runs a Windows program of the build under Wine: the CMake toolchain's emulator, so the
# Windows build's tests (<name>_wine) and its build-time tools go through here.
# Usage: run_in_wine.sh [--display] program.exe [args...]
# Each run has a Wine prefix of its own, a hard-linked copy (the registry copied) of a
# template made once per Wine version (in $VARNO_WINE_CACHE, ~/.cache/varno), so runs in
# parallel share no Wine server and a search of the windows sees only the run's own. With --display, and for a
# test, the program runs on an Xvfb of its own (tests/e2e/run_on_xvfb.sh).
# Wine hands a Windows program none of our QT_* variables, only their WINEQT_* forms, so each
# is passed in that form; and Qt Test writes to stderr only when told to.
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

# Debian's wine64 itself: its "wine" wrapper asks for the 32-bit Wine on every start.
wine=$(command -v wine64 || true)
[[ -n $wine ]] || wine=/usr/lib/wine/wine64
[[ -x $wine ]] || wine=wine
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export VARNO_WINESERVER=$wineserver
export WINEDEBUG=${WINEDEBUG:--all}
# Wine takes its code page and the characters of its keyboard from the locale: without a
# UTF-8 one (CI's bare environment has none set) a character beyond ASCII comes out wrong.
if [[ $(LC_ALL=${LC_ALL:-} LANG=${LANG:-} locale charmap 2>/dev/null) != UTF-8 ]]; then
  export LC_ALL=C.UTF-8
fi
# No .NET nor browser engine to install into the prefix: nothing here needs them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEARCH=win64

cache=${VARNO_WINE_CACHE:-$HOME/.cache/varno}
version=$("$wine" --version 2>/dev/null | tr -c 'A-Za-z0-9.\n-' '_')
template=$cache/wine-prefix-$version-1
mkdir -p "$cache"
if [[ ! -f $template/varno-ready ]]; then
  (
    flock 9
    if [[ ! -f $template/varno-ready ]]; then
      rm -rf "$template"
      WINEPREFIX=$template "$wine" wineboot --init >/dev/null 2>&1
      WINEPREFIX=$template "$wineserver" --wait
      touch "$template/varno-ready"
    fi
  ) 9>"$template.lock"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/varno-wine.XXXXXX")
export WINEPREFIX=$work/prefix
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
cp -al "$template" "$WINEPREFIX"
# The registry files are copies of their own: Wine's server rewrites a file with several links
# in place, which would change the template and every other run's prefix.
for registry in "$template"/*.reg; do
  rm "$WINEPREFIX/${registry##*/}"
  cp "$registry" "$WINEPREFIX/"
done

export QT_FORCE_STDERR_LOGGING=1
while IFS='=' read -r name _; do
  if [[ $name == QT_* ]]; then
    export "WINE$name=${!name}"
  fi
done < <(env)

# With $VARNO_WINE_DPI the prefix's screen has that many dots per inch (96, 144, 192), as a
# Windows user's display scale of 100, 150 or 200 % sets it.
if [[ -n ${VARNO_WINE_DPI:-} ]]; then
  [[ $VARNO_WINE_DPI =~ ^[0-9]+$ ]] || { echo "run_in_wine.sh: VARNO_WINE_DPI must be a number" >&2; exit 2; }
  export VARNO_WINE_DPI
fi
# Wine's own processes (its desktop, its services) end with the program, before the display.
run='status=0
  if [[ -n ${VARNO_WINE_DPI:-} ]]; then
    "$0" reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d "$VARNO_WINE_DPI" /f >/dev/null 2>&1
  fi
  "$0" "$@" || status=$?; "$VARNO_WINESERVER" -k >/dev/null 2>&1 || true; exit $status'
status=0
if [[ $display == yes ]]; then
  "$here/../e2e/run_on_xvfb.sh" --wm none -- bash -c "$run" "$wine" "$@" || status=$?
else
  bash -c "$run" "$wine" "$@" || status=$?
fi
exit "$status"
