#!/usr/bin/env bash
# Builds varno.exe (scripts/build-windows.sh) and writes dist/varno-<version>-win64.zip: a
# folder with varno.exe, the sample settings files beside it and a README for Windows
# users; and the installer dist/varno-<version>-win64-setup.exe (Debian's nsis), which it
# checks under Wine (scripts/check-package-windows.sh), also as an upgrade over an installer of
# the version before.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VARNO_WINDOWS_BUILD_DIR:-$root/build-windows}
dist=$root/dist

VARNO_WINDOWS_BUILD_DIR=$build_dir "$root/scripts/build-windows.sh" "$@"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
name=varno-$version-win64

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/$name" "$dist"
x86_64-w64-mingw32-strip -o "$work/$name/varno.exe" "$build_dir/app/varno.exe"
# The samples with Windows line ends, as Notepad and the program's own saves write them.
for sample in varno.ini rado.ini; do
  sed 's/\r*$/\r/' "$root/samples/$sample" >"$work/$name/$sample"
done
cp "$root/packaging/windows/README.txt" "$work/$name/README.txt"
touch -d @"${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}" "$work/$name" "$work/$name"/*
rm -f "$dist/$name.zip"
(cd "$work" && zip -q -X -r "$dist/$name.zip" "$name")
echo "package-windows: wrote dist/$name.zip"

cached() { sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"; }
installer() { # version, output
  makensis -V2 -DVERSION="$1" -DPUBLISHER="$(cached VARNO_PUBLISHER)" -DCOPYRIGHT="$(cached VARNO_COPYRIGHT)" \
    -DEXE="$work/$name/varno.exe" -DREADME="$work/$name/README.txt" -DSAMPLES="$work/$name" \
    -DICON="$root/resources/windows/varno.ico" -DOUTFILE="$2" "$root/packaging/windows/varno.nsi" >/dev/null
}
installer "$version" "$dist/$name-setup.exe"
echo "package-windows: wrote dist/$name-setup.exe"
# The check upgrades over an installer of a lower version with the same payload (made here,
# not shipped): what an upgrade keeps and replaces is the installer's doing.
IFS=. read -r major minor build <<<"$version"
previous=$major.$minor.$((build > 0 ? build - 1 : 0))
installer "$previous" "$work/varno-$previous-win64-setup.exe"
VARNO_PREVIOUS_SETUP="$work/varno-$previous-win64-setup.exe" "$root/scripts/check-package-windows.sh" "$dist/$name-setup.exe"
