#!/usr/bin/env bash
# Builds varno.exe for 64-bit Windows into build-windows/ (or $VARNO_WINDOWS_BUILD_DIR):
# mingw-w64 g++ against a minimal static Qt that this script cross-builds once from
# Debian's own qt6-base source (the version of the host's Qt) into ~/.cache/varno/ (or
# $VARNO_QT_WINDOWS). The mirror and suite of that source are the ones the machine's apt
# already takes Qt from. Extra arguments go to CMake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VARNO_WINDOWS_BUILD_DIR:-$root/build-windows}
jobs=${VARNO_JOBS:-$(nproc)}
toolchain=$root/cmake/mingw-w64-x86_64.cmake

"$root/scripts/install-deps.sh" windows

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_upstream=${qt_version%%+*}
qt_upstream=${qt_upstream%%-*}
export VARNO_QT_WINDOWS=${VARNO_QT_WINDOWS:-$HOME/.cache/varno/qt-$qt_upstream-mingw-w64-static}
qt_stamp=$VARNO_QT_WINDOWS/varno-qt-source-version

# The deb-src lines for the repositories apt installs the host's Qt from, in a private apt
# state of their own, so the machine's own sources and lists stay as they are.
write_source_list() {
  apt-cache policy qt6-base-dev |
    awk '$NF == "Packages" && $2 ~ /:\/\// {
           split($3, suite, "/"); print "deb-src " $2 " " suite[1] " " suite[2] }' |
    sort -u
}

fetch_qt_source() {
  local work=$1
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
  write_source_list > "$work/apt/sources.list"
  if [[ ! -s $work/apt/sources.list ]]; then
    echo "build-windows: apt names no repository for qt6-base-dev; cannot fetch Qt's source" >&2
    exit 1
  fi
  local apt_options=(-o "Dir::Etc::SourceList=$work/apt/sources.list"
    -o "Dir::Etc::SourceParts=$work/apt/none" -o "Dir::State::Lists=$work/apt/lists"
    -o "Dir::Cache=$work/apt/cache" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=")
  apt-get "${apt_options[@]}" -o APT::Sandbox::User=root update -qq
  (cd "$work/src" && apt-get "${apt_options[@]}" -o APT::Sandbox::User=root source -qq "qt6-base=$qt_version" >/dev/null)
}

build_qt() {
  local work=$HOME/.cache/varno/qt-build
  rm -rf "$work"
  mkdir -p "$work"
  echo "build-windows: cross-building Qt $qt_upstream for Windows into $VARNO_QT_WINDOWS (once)"
  fetch_qt_source "$work"
  local source
  source=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
  # Only what varno and its tests use: Core, Gui, Widgets, Test and the windows and offscreen
  # platforms (offscreen, which the tests run on, needs FreeType: the bundled one). Debian's
  # source lacks the wintab and sqlite folders, hence no tablet events and no SQL; no SVG
  # either, its module being another source package.
  cmake -S "$source" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$VARNO_QT_WINDOWS" \
    -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DQT_GENERATE_SBOM=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF -DFEATURE_jpeg=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_freetype=ON \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF \
    -DINPUT_openssl=no >"$work/configure.log" 2>&1 || {
      tail -n 40 "$work/configure.log" >&2
      echo "build-windows: Qt's configure failed; the whole log: $work/configure.log" >&2
      exit 1
    }
  cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || {
    tail -n 40 "$work/build.log" >&2
    echo "build-windows: Qt's build failed; the whole log: $work/build.log" >&2
    exit 1
  }
  cmake --install "$work/build" >/dev/null
  echo "$qt_version" > "$qt_stamp"
  rm -rf "$work"
}

if [[ ! -f $qt_stamp || $(cat "$qt_stamp") != "$qt_version" ]]; then
  started=$SECONDS
  build_qt
  echo "build-windows: Qt built in $((SECONDS - started)) s"
fi

if [[ ${1:-} == --qt-only ]]; then
  exit 0
fi
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_PREFIX_PATH="$VARNO_QT_WINDOWS" -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_BUILD_TYPE=${VARNO_BUILD_TYPE:-Release} "$@" >/dev/null
cmake --build "$build_dir" -j "$jobs"
