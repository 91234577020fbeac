#!/usr/bin/env bash
# Checks the Windows installer under Wine, in a Wine prefix of its own on an Xvfb of its own:
# a silent install puts varno.exe, the README and the defaults in Program Files and a
# Start-menu entry; the first start copies the defaults into %APPDATA%\varno; a silent
# uninstall removes what the installer put there and keeps the user's settings.
# Usage: scripts/check-package-windows.sh [dist/varno-<version>-win64-setup.exe]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
setup=${1:-$(ls "$root"/dist/varno-*-win64-setup.exe 2>/dev/null | tail -n 1)}
[[ -f $setup ]] || { echo "check-package-windows: no installer; run scripts/package-windows.sh" >&2; exit 2; }
setup=$(cd "$(dirname "$setup")" && pwd)/$(basename "$setup")

# The first run of the Wine wrapper makes the template prefix that this check copies.
"$root/tests/wine/run_in_wine.sh" cmd /c exit >/dev/null 2>&1
template=$(ls -d "${VARNO_WINE_CACHE:-$HOME/.cache/varno}"/wine-prefix-*-1/ | head -n 1)
work=$(mktemp -d "${TMPDIR:-/tmp}/varno-setup.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -al "$template" "$work/prefix"
# The registry copied: Wine rewrites a file with several links in place.
for registry in "$template"*.reg; do
  rm "$work/prefix/${registry##*/}"
  cp "$registry" "$work/prefix/"
done

WINEPREFIX=$work/prefix "$root/tests/e2e/run_on_xvfb.sh" --wm none -- bash -c '
  set -euo pipefail
  setup=$1
  wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
  wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  fail() { echo "check-package-windows: $*" >&2; "$wineserver" -k 2>/dev/null || true; exit 1; }
  program="$WINEPREFIX/drive_c/Program Files/varno"
  appdata="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/varno"

  "$wine" "$setup" /S
  for file in varno.exe README.txt uninstall.exe defaults/varno.ini defaults/rado.ini; do
    [[ -f $program/$file ]] || fail "the installer put no $file in Program Files"
  done
  find "$WINEPREFIX/drive_c" -name "Tolvane'"'"'s Mavrion.lnk" | grep -q . || fail "no Start-menu entry"

  "$wine" "C:\\Program Files\\varno\\varno.exe" &
  for _ in $(seq 100); do
    [[ -f $appdata/varno.ini && -f $appdata/rado.ini ]] && break
    sleep 0.2
  done
  [[ -f $appdata/varno.ini && -f $appdata/rado.ini ]] || fail "the first start copied no defaults into %APPDATA%\\varno"
  "$wineserver" -k 2>/dev/null || true
  wait || true

  "$wine" "C:\\Program Files\\varno\\uninstall.exe" /S
  for _ in $(seq 50); do
    [[ ! -e $program ]] && break
    sleep 0.2
  done
  [[ ! -e $program ]] || fail "the uninstaller left $(ls "$program")"
  [[ -f $appdata/varno.ini ]] || fail "the uninstaller took the user'"'"'s settings"
  "$wineserver" -k 2>/dev/null || true
  echo "check-package-windows: $(basename "$setup") installs, starts, copies its defaults and uninstalls"
' check "$setup"
