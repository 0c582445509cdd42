#!/bin/sh
# Builds the Debian package of pomispt: configures a Release build of the three
# programs with the installed layout in build-package/ (or the folder given),
# builds it, runs cpack and prints the path of the .deb.
#   scripts/package.sh [build-dir]
# POMI_PACKAGE_JOBS limits the parallel compile jobs (default: all cores).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build-package"}

cmake -S "$here" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX=/usr \
    "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,relro,-z,now" \
    -DPOMI_PACKAGE=ON \
    -DPOMI_WITH_GUI=ON \
    -DPOMI_BUILD_TESTS=OFF \
    -DPOMI_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" ${POMI_PACKAGE_JOBS:+-j "$POMI_PACKAGE_JOBS"} >&2

rm -f "$build"/pomispt_*.deb
(cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
deb=$(ls "$build"/pomispt_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "package.sh: cpack made no .deb" >&2; cat "$build/cpack.log" >&2; exit 1; }
echo "$deb"
