#!/bin/sh
# Makes the Debian package of pomispt from a build of the project (build/ or the
# folder given; scripts/build.sh builds it first where it is missing) with cpack
# and prints the path of the .deb. Nothing is compiled again for the package:
# the programs in it are the ones the tests ran against, stripped.
#   scripts/package.sh [build-dir]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}

if [ ! -f "$build/CPackConfig.cmake" ]; then
    "$here/scripts/build.sh" "$build" >&2
else
    # Brings the programs up to date; nothing to do after a full build.
    cmake --build "$build" --target pomispt PomiUtil pomiadmin pomi_package_files >&2
fi

rm -f "$build"/pomispt_*.deb
(cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
deb=$(ls "$build"/pomispt_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "package.sh: cpack made no .deb" >&2; cat "$build/cpack.log" >&2; exit 1; }
echo "$deb"
