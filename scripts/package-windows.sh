#!/usr/bin/env bash
# Builds varno.exe (scripts/build-windows.sh) and writes dist/varno-<version>-win64.zip: a
# folder with varno.exe, the sample settings files beside it and a README for Windows
# users; and the installer dist/varno-<version>-win64-setup.exe (Debian's nsis), which it
# checks under Wine (scripts/check-package-windows.sh).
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

makensis -V2 -DVERSION="$version" -DEXE="$work/$name/varno.exe" -DREADME="$work/$name/README.txt" \
  -DSAMPLES="$work/$name" -DOUTFILE="$dist/$name-setup.exe" "$root/packaging/windows/varno.nsi" >/dev/null
echo "package-windows: wrote dist/$name-setup.exe"
"$root/scripts/check-package-windows.sh" "$dist/$name-setup.exe"
