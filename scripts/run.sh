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
# Only the programs: the tests and benchmarks come with scripts/test.sh, in
# the same build folder.
POMI_BUILD_TARGETS="pomispt PomiUtil pomiadmin" "$here/scripts/build.sh" "$build"

"$bin/pomiadmin" init-install --folder "$bin"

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

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # Nobody could answer the program's questions here: show the start-up
    # under a virtual display instead and keep a screenshot of it.
    echo "No display: running the start-up under a virtual display (scripts/smoke-run.sh)"
    exec "$here/scripts/smoke-run.sh" "$build"
fi
# The first start asks whether this PC works alone (Yes: the database above)
# or with a server, then the login as "마스터" (initial password: [Operator]
# InitialPassword in install.conf).
exec "$bin/pomispt"
