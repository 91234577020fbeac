#!/usr/bin/env bash
# Installs the package on this machine with apt (through sudo unless run as root) and meets it
# as a new user would:
# the installed desktop entry and metainfo validate, and a user with an empty home who starts
# varno on a display (Xvfb) gets the main window, not a message box, with the installed
# defaults copied into ~/.config/varno.
# Usage: scripts/check-package.sh [PATH.deb]   (default: the newest dist/varno_*.deb)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=${1:-$(ls -t "$root"/dist/varno_*.deb 2>/dev/null | head -n 1)}
[[ -f $deb ]] || { echo "check-package.sh: no package; make one with scripts/package.sh" >&2; exit 2; }
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")

# Installing, and making and removing the new user, need root; the rest does not.
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq "$deb" >/dev/null
"${as_root[@]}" apt-get install -y -qq --no-install-recommends desktop-file-utils appstream xvfb xauth x11-utils >/dev/null

desktop-file-validate /usr/share/applications/org.tolvane.varno.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.tolvane.varno.metainfo.xml >/dev/null
varno --version

user=varno-check-$$
"${as_root[@]}" useradd --create-home --shell /bin/bash "$user"
trap '"${as_root[@]}" userdel --remove "$user" 2>/dev/null || true' EXIT
# Started as from the menu: no settings anywhere, only the installed defaults.
"${as_root[@]}" su - "$user" -c 'xvfb-run -a bash -c '\''
  varno >"$HOME/varno.log" 2>&1 &
  for _ in $(seq 100); do
    xwininfo -root -tree | grep -q "\"Tolvane.s Mavrion\"" && break
    sleep 0.1
  done
  tree=$(xwininfo -root -tree)
  kill %1
  if ! grep -q "\"Tolvane.s Mavrion\"" <<<"$tree" || grep -q "\"VARNO\"" <<<"$tree"; then
    echo "check-package.sh: no main window (or a message box) for a new user" >&2
    cat "$HOME/varno.log" >&2
    exit 1
  fi
  test -s "$HOME/.config/varno/varno.ini" && test -s "$HOME/.config/varno/rado.ini"
  echo "a new user got the main window; settings in $HOME/.config/varno"
'\'''
echo "check-package.sh: $deb passed"
