#!/bin/sh
# Configures and builds pomispt into build/ (or the folder given), warnings
# treated as errors, through the compiler cache and with lld.
#   scripts/build.sh [build-dir] [extra cmake options...]
#   POMI_BUILD_TARGETS="pomispt pomiadmin" scripts/build.sh   (default: everything)
# The compiler cache (ccache) lives in /var/cache/pomispt/ccache for root and
# in ~/.cache/pomispt/ccache for anyone else (CCACHE_DIR chooses another), is
# kept to POMI_CCACHE_SIZE (default 5G) and is shared by every build and clone
# of the project on the machine.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
[ $# -gt 0 ] && shift

launcher=
if command -v ccache >/dev/null 2>&1; then
    if [ -z "${CCACHE_DIR:-}" ]; then
        if [ "$(id -u)" -eq 0 ]; then
            CCACHE_DIR=/var/cache/pomispt/ccache
        else
            CCACHE_DIR="${XDG_CACHE_HOME:-$HOME/.cache}/pomispt/ccache"
        fi
    fi
    mkdir -p "$CCACHE_DIR"
    # Paths below the checkout are hashed relative to it and the build folder
    # is left out, so that another clone and the second build of the same
    # sources (without the GUI) find what the first one compiled.
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_DIR=$CCACHE_DIR;CCACHE_BASEDIR=$here;CCACHE_NOHASHDIR=1;CCACHE_MAXSIZE=${POMI_CCACHE_SIZE:-5G};ccache"
else
    echo "build.sh: ccache not found, building without the compiler cache" >&2
fi

cmake -S "$here" -B "$build" -G Ninja -DPOMI_WERROR=ON ${launcher:+"$launcher"} "$@" >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" ${POMI_BUILD_TARGETS:+--target $POMI_BUILD_TARGETS}
