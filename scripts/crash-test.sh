#!/bin/bash
# Kills a saving desk at random moments and checks the database after every
# kill, for every kind of document (reliability/pomicrash).
#
#   scripts/crash-test.sh [build-dir] [kills-per-kind]
#
# Kills per kind: the second argument, else POMI_CRASH_KILLS, else 200 (the
# long run, about half an hour). POMI_CRASH_KILLS=3 is the short run of the
# test command. POMI_CRASH_SEED repeats a run (the seed is printed at the
# start). The database lives in a temporary folder, kept when a check fails.
set -euo pipefail

build=${1:-build}
kills=${2:-${POMI_CRASH_KILLS:-200}}
bin="$build/run/bin"

if [[ ! -x "$bin/pomicrash" ]]; then
    echo "missing $bin/pomicrash: build the target pomicrash first" >&2
    exit 2
fi
command -v gfix >/dev/null || { echo "gfix not found (install firebird3.0-utils)" >&2; exit 2; }

work=$(mktemp -d /tmp/pomicrash.XXXXXX)
# Lock files of the embedded engine, for root and ordinary users alike.
export FIREBIRD_LOCK=${FIREBIRD_LOCK:-$work/fblock}
mkdir -p "$FIREBIRD_LOCK"

args=(--file "$work/crash.fdb" --kinds all --kills "$kills")
if [[ -n ${POMI_CRASH_SEED:-} ]]; then
    args+=(--seed "$POMI_CRASH_SEED")
fi

status=0
"$bin/pomicrash" "${args[@]}" || status=$?
if [[ $status -eq 0 ]]; then
    rm -rf "$work"
else
    echo "crash test failed (status $status); the database is kept in $work" >&2
fi
exit $status
