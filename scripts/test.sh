#!/bin/sh
# Installs what is needed, builds, and runs the whole test suite, including the
# shared-mode tests against a private Firebird server on 127.0.0.1 that this
# script starts and stops again.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
port=${POMI_TEST_PORT:-30530}
server_dir=${POMI_TEST_SERVER_DIR:-/tmp/pomispt-test-server}

"$here/scripts/as-root.sh" "$here/scripts/install-deps.sh"

# The folders under src/ include each other one way only (docs/CODING.md,
# "Folders and their order"); an include against the order fails the run
# before anything is built.
python3 "$here/scripts/check-includes.py"

# The layers without the GUI must build on their own: no rule, service or
# device may need a widget. Its sources are the full build's, so the compiler
# cache answers for most of them.
"$here/scripts/build.sh" "$here/build-nogui" -DPOMI_WITH_GUI=OFF -DPOMI_BUILD_TESTS=OFF -DPOMI_BUILD_BENCH=OFF
"$here/scripts/build.sh" "$build"

stop_server() {
    "$here/scripts/as-root.sh" "$here/scripts/fb-test-server.sh" stop "$server_dir" || true
}
trap stop_server EXIT INT TERM
"$here/scripts/as-root.sh" "$here/scripts/fb-test-server.sh" start "$server_dir" "$port"
# The password file belongs to root; the tests get a copy of their own.
pwfile="$build/test-server.password"
"$here/scripts/as-root.sh" cat "$server_dir/sysdba.password" > "$pwfile"
chmod 600 "$pwfile"

export POMI_TEST_SERVER="127.0.0.1/$port"
export POMI_TEST_SERVER_ALIAS=pomispt
export POMI_TEST_SERVER_USER=SYSDBA
export POMI_TEST_SERVER_PASSWORD_FILE="$pwfile"
export POMI_TEST_SERVER_DIR="$server_dir"
# Embedded databases of the tests keep their lock files here, so that the
# suite runs the same for root and for an ordinary user.
export FIREBIRD_LOCK="$build/fblock"
mkdir -p "$FIREBIRD_LOCK"
export QT_QPA_PLATFORM=offscreen
# The fresh databases of the tests are copies of templates that the first test
# to need one makes, once per run.
export POMI_TEST_TEMPLATE_DIR="$build/test-templates"
rm -rf "$POMI_TEST_TEMPLATE_DIR"

# Tests run in parallel, one per core and at least two; those that share the
# test server hold a lock and take turns (tests/CMakeLists.txt).
jobs=${POMI_TEST_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -ge 2 ] || jobs=2
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" || status=$?
# Two desks on a server that pomiadmin server-setup makes in a folder of its
# own: a standalone centre moved onto it, a second desk joined, a card read at
# one desk seen at the other, a sale at the other seen at the first.
POMI_TWO_DESKS_PORT=$((port + 2)) "$here/scripts/two-desks.sh" "$build" || status=1
# The device frame assemblers under libFuzzer for a short while.
POMI_FUZZ_SECONDS=${POMI_FUZZ_SECONDS:-15} "$here/scripts/fuzz.sh" "$build/fuzz" || status=1
# The real program under a virtual display: log in, main window, exit.
"$here/scripts/smoke-run.sh" "$build" || status=1
# The entrance under load, short: card reads with noise, a held card, cards
# nobody holds, the reader unplugged and back, and midnight; every member's
# read must make exactly one visit (reliability/entrance-soak.py alone runs
# 3,000 reads).
POMI_SOAK_READS=${POMI_SOAK_READS:-300} "$here/reliability/entrance-soak.py" "$build" || status=1
# Documents of every kind saved, edited and deleted while a parent kills the
# desk with SIGKILL, a few kills per kind (scripts/crash-test.sh alone runs
# 200 per kind).
POMI_CRASH_KILLS=3 "$here/scripts/crash-test.sh" "$build" || status=1
# The Debian package, made from the build the tests ran on: checked with
# lintian, installed, started under a virtual display, removed and purged again.
"$here/scripts/package-test.sh" "$build" || status=1
# The benchmark on a small generated centre, so that the generator and the
# timing program keep working; the real figures come from 100,000 members
# (scripts/bench.sh without BENCH_MEMBERS).
env -u POMI_TEST_SERVER BENCH_MEMBERS=2000 BENCH_ITERATIONS=20 "$here/scripts/bench.sh" "$build" || status=1
exit $status
