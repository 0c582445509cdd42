#!/bin/sh
# Installs what is needed, builds, prepares the program folder with its
# installation settings and standalone database (first run only), and starts
# the desk program in standalone mode.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
bin="$build/run/bin"
data="$build/run/data"

"$here/scripts/as-root.sh" "$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$build"

"$bin/pomiadmin" init-install --folder "$bin"
if [ ! -f "$bin/pomispt.conf" ]; then
    printf '[APP]\r\nTYPE=1\r\n' > "$bin/pomispt.conf"
    echo "pomispt.conf: standalone mode"
fi

mkdir -p "$data"
db="$data/data_pomispt.fdb"
# The embedded engine's lock files: /tmp/firebird is for root and the group
# firebird; the desk program uses a folder beside the database otherwise.
if [ "$(id -u)" -ne 0 ] && [ -z "${FIREBIRD_LOCK:-}" ]; then
    export FIREBIRD_LOCK="$data/fblock"
    mkdir -p "$FIREBIRD_LOCK"
fi
if [ ! -f "$db" ]; then
    "$bin/pomiadmin" create --file "$db"
else
    "$bin/pomiadmin" check --file "$db"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display: starting with QT_QPA_PLATFORM=offscreen"
    export QT_QPA_PLATFORM=offscreen
fi
exec "$bin/pomispt"
