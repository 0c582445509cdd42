#!/bin/bash
# Times the start of the real desk program on a large centre and measures its
# memory: a program folder like the smoke run's (install.conf, the mode stored
# as standalone), the database copied beside it, and STARTUP_RUNS starts under
# a virtual display, each logging in as "마스터" with xdotool. The program
# writes its own figures (POMI_STARTUP_LOG, see src/shell/ui/StartupLog.h);
# the medians are printed at the end. Then deskbench opens ten member account
# windows on the same folder (offscreen) and prints the memory after each.
#
#   scripts/startup-bench.sh [build-dir] [database]
#
# Without a database a centre of BENCH_MEMBERS members (default 100000) is
# generated into the temporary folder first, as scripts/bench.sh does. A given
# database is copied: the starts write to it (the first operator, the login).
#
# Environment: STARTUP_RUNS (5), BENCH_MEMBERS, BENCH_SEED (1),
# STARTUP_PERF=<file> (one more start recorded with "perf record -g" into the
# file, written anew; its top costs are printed), STARTUP_KEEP (keep the temporary folder).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-"$here/build"}" && pwd)
database=${2:-}
runs=${STARTUP_RUNS:-5}
members=${BENCH_MEMBERS:-100000}
seed=${BENCH_SEED:-1}
bin="$build/run/bin"

for program in pomispt pomiadmin; do
    if [[ ! -x "$bin/$program" ]]; then
        echo "missing $bin/$program: build the targets pomispt, pomiadmin and deskbench first" >&2
        exit 2
    fi
done
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "startup-bench: $tool is not installed" >&2; exit 2; }
done
if [[ -n "$database" && ! -f "$database" ]]; then
    echo "startup-bench: no database $database" >&2
    exit 2
fi

work=$(mktemp -d /tmp/startup-bench.XXXXXX)
mkdir -p "$work/bin" "$work/data" "$work/fblock"
export FIREBIRD_LOCK="$work/fblock"
log="$work/startup.log"
: >"$log"

xvfb=
app=
cleanup() {
    # The program goes before its display does (see scripts/smoke-run.sh).
    if [[ -n "$app" ]]; then
        kill -9 "$app" 2>/dev/null || true
        wait "$app" 2>/dev/null || true
    fi
    if [[ -n "$xvfb" ]]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    if [[ -n "${STARTUP_KEEP:-}" ]]; then
        echo "startup-bench: the folder stays: $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# ---------------------------------------------------------------- the program folder
cp "$bin/pomispt" "$bin/pomiadmin" "$work/bin/"
"$work/bin/pomiadmin" init-install --folder "$work/bin" >/dev/null
# The first-start question ("단독으로 사용하시겠습니까?") answered ahead: standalone.
printf '[APP]\r\nTYPE=1\r\n' >"$work/bin/pomispt.conf"
password=$(sed -n 's/^InitialPassword=//p' "$work/bin/install.conf" | tr -d '\r')
new_password=Bench-Pw-1
db="$work/data/data_pomispt.fdb"
if [[ -n "$database" ]]; then
    cp "$database" "$db"
    echo "== $(basename "$database") copied ($(du -m "$db" | cut -f1) MB)"
else
    "$work/bin/pomiadmin" create --file "$db" >/dev/null
    /usr/bin/time -f "== generated $members members: %e s" \
        "$work/bin/pomiadmin" generate --file "$db" --members "$members" --seed "$seed" >/dev/null
fi
# Operators made by another installation have a password this one does not
# know: the copy starts without them, and the first start makes "마스터" with
# this installation's initial password.
if command -v isql-fb >/dev/null; then
    operators=$(echo 'SELECT COUNT(*) FROM TB_USERLIST;' | isql-fb -q -user SYSDBA "$db" 2>/dev/null \
        | tr -d ' \r' | grep -E '^[0-9]+$' | tail -n 1 || true)
    if [[ "${operators:-0}" != "0" ]]; then
        echo "DELETE FROM TB_USERLIST; COMMIT;" | isql-fb -q -user SYSDBA "$db" >/dev/null
        echo "   ($operators operators of the copy removed; the first start makes \"마스터\")"
    fi
fi

# ---------------------------------------------------------------- the virtual display
# Started again before a start when it has gone (another run on this machine
# may end every virtual display it finds).
start_display() {
    local i=0
    rm -f "$work/display"
    Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    until [[ -s "$work/display" ]]; do
        i=$((i + 1)); [[ $i -lt 100 ]] || { echo "startup-bench: Xvfb did not start" >&2; exit 1; }
        sleep 0.1
    done
    export DISPLAY=":$(tr -d ' \n' <"$work/display")"
}
start_display
unset QT_QPA_PLATFORM

# The first visible window whose title holds the text, waiting up to the given seconds.
wait_window() {
    local deadline found
    deadline=$(( $(date +%s) + $2 ))
    while [[ "$(date +%s)" -le "$deadline" ]]; do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
        if [[ -n "$found" ]]; then
            echo "$found"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# One start: the login typed as soon as the dialog is there, then wait for
# the program's line in the log and end the program (killed: closing would
# start the standalone backup of the whole database).
start_once() {
    local prefix=$1 before dialog asked i
    if ! kill -0 "$xvfb" 2>/dev/null; then
        echo "   (the virtual display had gone; started again)"
        start_display
    fi
    before=$(wc -l <"$log")
    POMI_STARTUP_LOG="$log" $prefix "$work/bin/pomispt" >>"$work/pomispt.out" 2>&1 &
    app=$!
    if ! dialog=$(wait_window "로그인" 60); then
        echo "startup-bench: no login dialog; program output:" >&2
        cat "$work/pomispt.out" >&2
        exit 1
    fi
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    xdotool type --delay 20 "$password"
    xdotool key Return
    # The first start logs in with the initial password and is asked for a
    # new one ("새 암호", typed twice), which the later starts use.
    if [[ "$password" != "$new_password" ]] && asked=$(wait_window "새 암호" 5); then
        xdotool windowfocus --sync "$asked" 2>/dev/null || true
        xdotool type --delay 20 "$new_password"
        xdotool key Return
        xdotool type --delay 20 "$new_password"
        xdotool key Return
        password=$new_password
    fi
    i=0
    while [[ "$(wc -l <"$log")" -le "$before" ]]; do
        i=$((i + 1))
        if [[ $i -ge 600 ]]; then
            echo "startup-bench: no main window within a minute; program output:" >&2
            cat "$work/pomispt.out" >&2
            exit 1
        fi
        sleep 0.1
    done
    sleep 0.5
    # SIGKILL: the embedded engine takes SIGTERM for itself and the program
    # stays. Under perf the program is perf's child; perf ends with it.
    local target
    target=$(pgrep -P "$app" -x pomispt 2>/dev/null || true)
    kill -9 "${target:-$app}" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=
}

# ---------------------------------------------------------------- the starts
echo "== $runs starts of pomispt (login as 마스터), figures in ms and MB"
for run in $(seq 1 "$runs"); do
    start_once ""
    echo "   start $run: $(tail -n 1 "$log" | sed 's/^startup //')"
done

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
                                        else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
figure() {
    sed -n "s/.* $1=\([0-9.]*\).*/\1/p" "$log" | median
}
printf '\n%-44s | %8s | %s\n' "figure (median of $runs starts)" "median" "goal"
printf '%-44s | %8s | %s\n' "process start to login dialog (ms)" "$(figure to-login)" ""
printf '%-44s | %8s | %s\n' "login pressed to main window painted (ms)" "$(figure after-login)" ""
printf '%-44s | %8s | %s\n' "start to main window, no operator time (ms)" "$(figure total)" "< 1500"
printf '%-44s | %8s | %s\n' "resident at the main window, VmRSS (MB)" "$(figure rss)" "< 150"
printf '%-44s | %8s | %s\n' "peak resident at the main window, VmHWM (MB)" "$(figure hwm)" ""

# ---------------------------------------------------------------- profile of one start
if [[ -n "${STARTUP_PERF:-}" ]]; then
    if command -v perf >/dev/null && perf record -q -o /dev/null -- true 2>/dev/null; then
        echo
        echo "== one start under perf record -g ($STARTUP_PERF)"
        rm -f "$STARTUP_PERF"
        start_once "perf record -q -g -o $STARTUP_PERF --"
        echo "   $(tail -n 1 "$log" | sed 's/^startup //') (under perf)"
        perf report -i "$STARTUP_PERF" --no-children --sort dso --stdio -g none 2>/dev/null \
            | grep -E '^ +[0-9]' | head -n 12 || true
        echo "-- top symbols"
        perf report -i "$STARTUP_PERF" --no-children --sort dso,sym --stdio -g none 2>/dev/null \
            | grep -E '^ +[0-9]' | head -n 25 || true
    else
        echo "startup-bench: perf cannot record here; STARTUP_PERF ignored" >&2
    fi
fi

# ---------------------------------------------------------------- ten account windows
kill "$xvfb" 2>/dev/null || true
wait "$xvfb" 2>/dev/null || true
xvfb=
if [[ -x "$bin/deskbench" ]]; then
    echo
    printf '%s' "$password" >"$work/master.password"
    QT_QPA_PLATFORM=offscreen "$bin/deskbench" --folder "$work/bin" --password-file "$work/master.password"
else
    echo "startup-bench: $bin/deskbench is not built; no account windows measured" >&2
fi
