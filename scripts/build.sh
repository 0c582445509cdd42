#!/bin/sh
# Configures and builds pomispt into build/ (or the folder given), warnings
# treated as errors, through the compiler cache and with lld.
#   scripts/build.sh [build-dir] [extra cmake options...]
#   POMI_BUILD_TARGETS="pomispt pomiadmin" scripts/build.sh   (default: everything)
# The compiler cache: scripts/ccache-env.sh.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
[ $# -gt 0 ] && shift

. "$here/scripts/ccache-env.sh"
launcher=
if [ -n "$POMI_CCACHE" ]; then
    # The settings go with the compiler command, so that a later "cmake --build"
    # by hand uses the same cache.
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_DIR=$CCACHE_DIR;CCACHE_BASEDIR=$CCACHE_BASEDIR;CCACHE_NOHASHDIR=1;CCACHE_MAXSIZE=$CCACHE_MAXSIZE;ccache"
else
    echo "build.sh: ccache not found, building without the compiler cache" >&2
fi

cmake -S "$here" -B "$build" -G Ninja -DPOMI_WERROR=ON ${launcher:+"$launcher"} "$@" >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" ${POMI_BUILD_TARGETS:+--target $POMI_BUILD_TARGETS}
