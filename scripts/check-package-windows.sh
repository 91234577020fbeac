#!/usr/bin/env bash
# Checks the Windows installer under Wine, in a Wine prefix of its own on an Xvfb of its own:
# varno.exe's version resource and manifest; an upgrade over the installer of the version
# before ($VARNO_PREVIOUS_SETUP, made by scripts/package-windows.sh) keeps %APPDATA%\varno; a
# silent install puts varno.exe, the README and the defaults in Program Files, a Start-menu
# entry for every user that starts in the install folder, and the uninstall entry with
# publisher, version, size and icon; the first start copies the defaults into %APPDATA%\varno;
# a silent install or uninstall while varno runs ends with a non-zero exit code and changes
# nothing; with varno closed both succeed, and the uninstall keeps the user's settings.
# Usage: scripts/check-package-windows.sh [dist/varno-<version>-win64-setup.exe]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
setup=${1:-$(ls "$root"/dist/varno-*-win64-setup.exe 2>/dev/null | tail -n 1)}
[[ -f $setup ]] || { echo "check-package-windows: no installer; run scripts/package-windows.sh" >&2; exit 2; }
setup=$(cd "$(dirname "$setup")" && pwd)/$(basename "$setup")
previous=${VARNO_PREVIOUS_SETUP:-}
version=$(basename "$setup")
version=${version#varno-}
version=${version%-win64-setup.exe}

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
  setup=$1 previous=$2 version=$3
  wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
  wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  fail() { echo "check-package-windows: $*" >&2; "$wineserver" -k 2>/dev/null || true; exit 1; }
  drive=$WINEPREFIX/drive_c
  program="$drive/Program Files/varno"
  appdata="$drive/users/$(id -un)/AppData/Roaming/varno"
  entry_name="Tolvane'"'"'s Mavrion.lnk"
  common_entry="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/$entry_name"
  own_entry="$drive/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/$entry_name"
  key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\varno"
  uninstall_entry() { "$wine" reg query "$key" 2>/dev/null | tr -d "\r" || true; }
  has_uninstall_entry() { "$wine" reg query "$key" >/dev/null 2>&1; }
  # What the installer put in place: every file with its contents, the entries, the registry.
  installed_state() {
    (cd "$drive" && find "Program Files/varno" ProgramData/Microsoft/Windows -type f -print0 2>/dev/null |
       sort -z | xargs -0r sha256sum)
    uninstall_entry
  }
  settings_state() { (cd "$appdata" && find . -type f -print0 | sort -z | xargs -0r sha256sum); }
  # varno started from its install folder; it runs once it has copied a missing default.
  start_varno() {
    rm -f "$appdata/rado.ini"
    "$wine" "C:\\Program Files\\varno\\varno.exe" &
    for _ in $(seq 100); do
      [[ -f $appdata/rado.ini ]] && return 0
      sleep 0.2
    done
    fail "varno did not start (no rado.ini copied into %APPDATA%\\varno)"
  }
  stop_varno() { "$wineserver" -k 2>/dev/null || true; wait || true; }

  # The exe carries its version and its manifest.
  # The strings of the version resource, one a line, each name followed by its value (UTF-16
  # read as text: the binary lengths before each name come out as odd characters).
  exe_resources() {
    wrestool -x --raw --type=16 "$program/varno.exe" | iconv -c -f UTF-16LE -t UTF-8 | tr "\0" "\n" | grep -v "^$"
  }

  if [[ -n $previous ]]; then
    "$wine" "$previous" /S || fail "the installer of the version before failed"
    start_varno
    stop_varno
    printf "; the user'"'"'s own\r\n" >> "$appdata/varno.ini"
    # Where the versions before put their Start-menu entry: the installing user'"'"'s own menu.
    mkdir -p "$(dirname "$own_entry")"
    cp "$common_entry" "$own_entry"
    before=$(settings_state)
  fi

  "$wine" "$setup" /S || fail "the silent install failed"
  for file in varno.exe README.txt uninstall.exe defaults/varno.ini defaults/rado.ini; do
    [[ -f $program/$file ]] || fail "the installer put no $file in Program Files"
  done
  if [[ -n $previous ]]; then
    [[ $(settings_state) == "$before" ]] || fail "the upgrade changed %APPDATA%\\varno"
    [[ ! -e $own_entry ]] || fail "the upgrade left the Start-menu entry in the user'"'"'s own menu"
  fi

  # The Start-menu entry of every user, started in the install folder.
  [[ -f $common_entry ]] || fail "no Start-menu entry in the common Programs folder"
  [[ ! -e $own_entry ]] || fail "a Start-menu entry in the installing user'"'"'s own menu"
  link=$(lnkinfo "$common_entry" | tr -d "\r")
  grep -Eq "Working directory[[:space:]]*: C:\\\\Program Files\\\\varno$" <<<"$link" ||
    fail "the Start-menu entry does not start in the install folder: $link"

  # The uninstall entry.
  entry=$(uninstall_entry)
  for value in "DisplayVersion    REG_SZ    $version" "Publisher    REG_SZ    Tolvane'"'"'s Mavrion developers" \
               "DisplayIcon    REG_SZ    C:\\Program Files\\varno\\varno.exe,0" "EstimatedSize    REG_DWORD    0x"; do
    grep -qF "$value" <<<"$entry" || fail "the uninstall entry lacks \"$value\": $entry"
  done

  # The version resource and the manifest, read back from the installed exe.
  strings=$(exe_resources)
  for pair in "ProductName=Tolvane'"'"'s Mavrion" "FileVersion=$version" "ProductVersion=$version" \
              "CompanyName=Tolvane'"'"'s Mavrion developers" "OriginalFilename=varno.exe"; do
    grep -A1 "${pair%%=*}\$" <<<"$strings" | grep -qxF "${pair#*=}" || fail "the version resource lacks $pair: $strings"
  done
  for name in FileDescription LegalCopyright; do
    [[ -n $(grep -A1 "$name\$" <<<"$strings" | tail -n +2) ]] || fail "the version resource has no $name"
  done
  manifest=$(wrestool -x --raw --type=24 "$program/varno.exe")
  for part in "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>" \
              "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"" \
              "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>" \
              "<requestedExecutionLevel level=\"asInvoker\""; do
    grep -qF "$part" <<<"$manifest" || fail "the manifest lacks $part"
  done

  # The first start copies the defaults.
  "$wine" "C:\\Program Files\\varno\\varno.exe" &
  for _ in $(seq 100); do
    [[ -f $appdata/varno.ini && -f $appdata/rado.ini ]] && break
    sleep 0.2
  done
  [[ -f $appdata/varno.ini && -f $appdata/rado.ini ]] || fail "the first start copied no defaults into %APPDATA%\\varno"
  stop_varno

  # Over a running varno, silent: a non-zero exit code, and nothing changed.
  start_varno
  state=$(installed_state)
  if "$wine" "$setup" /S; then fail "the silent install over a running varno ended with 0"; fi
  [[ $(installed_state) == "$state" ]] || fail "the silent install over a running varno changed the installation"
  # _?= keeps the uninstaller in its folder, so that its exit code is the one seen; NSIS takes
  # it only unquoted, hence the folder by its short name (Wine makes its own), which has no blank.
  short=$("$wine" cmd /c dir /x "C:\\" | tr -d "\r" | awk '"'"'$NF == "Files" && $(NF-1) == "Program" { print $(NF-2) }'"'"')
  [[ -n $short ]] || fail "Program Files has no short name"
  if "$wine" "C:\\Program Files\\varno\\uninstall.exe" /S "_?=C:\\$short\\varno"; then
    fail "the silent uninstall over a running varno ended with 0"
  fi
  [[ $(installed_state) == "$state" ]] || fail "the silent uninstall over a running varno changed the installation"
  stop_varno

  # With varno closed, both go through.
  "$wine" "$setup" /S || fail "the silent install with varno closed failed"
  "$wine" "C:\\Program Files\\varno\\uninstall.exe" /S
  # (Without _?= it goes on from a copy of itself after its own exit.)
  for _ in $(seq 50); do
    [[ ! -e $program ]] && ! has_uninstall_entry && break
    sleep 0.2
  done
  [[ ! -e $program ]] || fail "the uninstaller left $(ls "$program")"
  [[ ! -e $common_entry ]] || fail "the uninstaller left the Start-menu entry"
  ! has_uninstall_entry || fail "the uninstaller left the uninstall entry"
  [[ -f $appdata/varno.ini ]] || fail "the uninstaller took the user'"'"'s settings"
  "$wineserver" -k 2>/dev/null || true
  echo "check-package-windows: $(basename "$setup") upgrades, installs for every user, starts, copies its defaults, refuses a running varno and uninstalls"
' check "$setup" "$previous" "$version"
