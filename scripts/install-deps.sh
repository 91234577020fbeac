#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing varno need, only those
# that are missing. Usage: scripts/install-deps.sh [build|test|screenshot|package|windows]
set -euo pipefail

build_packages=(g++ cmake ninja-build pkg-config qt6-base-dev libqt6svg6 libx11-dev libxtst-dev libxi-dev libfontconfig-dev fonts-dejavu-core)
# clang for the fuzz targets: the package "clang" gives the unversioned clang++ that the fuzz
# build asks for (clang-14 alone has only clang++-14), libclang-rt-14-dev gives libFuzzer.
# xdotool and wmctrl for the benchmarks they are measured against (xdotool also plays the
# user in the Windows build's tests).
# mutter, xwayland and dbus for the end-to-end tests on GNOME's compositor; dbus-daemon also
# for the session bus of the notification test.
test_packages=(xvfb xauth openbox x11-utils mutter xwayland dbus dbus-daemon clang libclang-rt-14-dev xdotool wmctrl)

# dpkg-dev and file for CPack's dependency search (dpkg-shlibdeps), and the checkers of the result.
package_packages=(dpkg-dev file lintian desktop-file-utils appstream)

# The Windows build: mingw-w64's g++ with the posix thread model (Qt's threads need it) and
# its binutils (windres for the icon), dpkg-dev to unpack Debian's Qt source, the host Qt's
# tools (moc, rcc, uic) for the cross build, Wine and Xvfb to run the result, xdotool to play
# the user in its tests, zip and nsis to ship it, icoutils' wrestool and liblnk-utils' lnkinfo
# to read the version resource, the manifest and the Start-menu entry back.
windows_packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev dpkg-dev xz-utils
  perl wine wine64 xvfb xauth xdotool zip nsis icoutils liblnk-utils)

packages=("${build_packages[@]}")
case "${1:-build}" in
  test) packages+=("${test_packages[@]}") ;;
  screenshot) packages+=("${test_packages[@]}" xdotool imagemagick) ;;
  package) packages+=("${package_packages[@]}") ;;
  windows) packages+=("${windows_packages[@]}") ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$package")
  fi
done
if (( ${#missing[@]} == 0 )); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
