#!/usr/bin/env bash
# Installs what is missing, builds varno for /usr (in build-package/ or $VARNO_PACKAGE_BUILD_DIR)
# and writes the Debian package dist/varno_<version>_<arch>.deb with CPack; then checks it:
# lintian finds no error, and the desktop entry and the AppStream metainfo it holds validate.
# Extra arguments go to CMake's configure step (e.g. -DVARNO_CONTACT=https://...).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VARNO_PACKAGE_BUILD_DIR:-$root/build-package}
dist=$root/dist

"$root/scripts/install-deps.sh" package
# Debian's own compiler and linker flags for packages, hardening included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxx_flags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxx_flags" -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DVARNO_BUILD_TESTS=OFF "$@" >/dev/null
cmake --build "$build_dir" -j "${VARNO_JOBS:-$(nproc)}"

mkdir -p "$dist"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
package=$dist/varno_${version}_$(dpkg --print-architecture).deb
rm -f "$package"
(cd "$build_dir" && cpack -G DEB -B "$dist" >/dev/null)
rm -rf "$dist/_CPack_Packages"
[[ -f $package ]] || { echo "package.sh: CPack wrote no $package" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$package" "$work"
desktop-file-validate "$work"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$work"/usr/share/metainfo/*.metainfo.xml >/dev/null
# Root may run lintian here: the package is only read.
lintian --fail-on error --allow-root "$package"
echo "wrote $package"
