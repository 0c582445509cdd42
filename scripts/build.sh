#!/bin/sh
# Configures and builds pomispt into build/ (or the folder given).
#   scripts/build.sh [build-dir] [extra cmake options...]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
[ $# -gt 0 ] && shift
cmake -S "$here" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build"
