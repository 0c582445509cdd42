#!/bin/sh
# Two desks on the centre's server, end to end:
#  1. pomiadmin server-setup into a private folder and port (as root, loopback
#     only), run twice: the second run must change nothing;
#  2. a small made-up standalone centre at desk A (generate --members 200)
#     moved onto it with move-to-server; desk B joined with join;
#  3. under a virtual display with a window manager both desk programs run
#     logged in at once; desk A's card reader (one end of a socat
#     pseudo-terminal pair) reads a member's card and the visit screen's
#     automatic entry records the visit;
#  4. desk B sees that visit, desk B records a goods sale and desk A sees it,
#     each read and stored through the program's own services from the desk's
#     own folder (reliability/pomideskcheck), while the desk programs run;
#  5. the server killed in the middle of a sale at desk B: desk B names the
#     sale that may not be stored; server-setup starts the server again and
#     desk A reads on.
# Screenshots and logs stay in <build>/two-desks.
#   scripts/two-desks.sh [build-dir]
# POMI_TWO_DESKS_PORT (default 30533), POMI_TWO_DESKS_DIR for the server's
# folder (default /tmp/pomispt-two-desks), POMI_TWO_DESKS_DISPLAY for a fixed
# display number (default: the first free one).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-"$here/build"}" && pwd)
work="$build/two-desks"
bin="$build/run/bin"
port=${POMI_TWO_DESKS_PORT:-30533}
server_root=${POMI_TWO_DESKS_DIR:-/tmp/pomispt-two-desks}
as_root="$here/scripts/as-root.sh"

rm -rf "$work"
mkdir -p "$work"
[ "$(id -u)" -eq 0 ] || { export FIREBIRD_LOCK="$work/fblock"; mkdir -p "$FIREBIRD_LOCK"; }

xvfb= wm= socat= desk_a= desk_b=
# Only the server started into this run's folder: its recorded pid runs the
# server program with that folder's settings.
stop_server() {
    pidfile="$server_root/run/server.pid"
    # shellcheck disable=SC2016 # expanded by the inner sh
    "$as_root" sh -c '
        [ -f "$1" ] || exit 0
        pid=$(head -n 1 "$1")
        [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = /usr/sbin/firebird ] || exit 0
        tr "\0" "\n" <"/proc/$pid/environ" | grep -qxF "FIREBIRD=$2/conf" || exit 0
        kill "$pid"
        i=0
        while [ -d "/proc/$pid" ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
        [ -d "/proc/$pid" ] && kill -9 "$pid"
        exit 0' two-desks "$pidfile" "$server_root" || true
}
cleanup() {
    for p in $desk_a $desk_b; do
        kill -9 "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    [ -n "$socat" ] && kill "$socat" 2>/dev/null || true
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    stop_server
    "$as_root" rm -rf "$server_root"
}
trap cleanup EXIT INT TERM
fail() {
    echo "two-desks: $1" >&2
    if [ -n "$xvfb" ]; then
        xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r w; do
            printf '  window: %s\n' "$(xdotool getwindowname "$w" 2>/dev/null)" >&2
        done
        import -window root "$work/failure.png" 2>/dev/null && echo "two-desks: screenshot $work/failure.png" >&2
    fi
    for log in "$work"/*.log; do
        echo "--- $log" >&2
        tail -n 30 "$log" >&2
    done
    exit 1
}
# The first visible window whose title holds the text, waiting up to the
# given seconds.
wait_window() {
    deadline=$(( $(date +%s) + $2 ))
    while [ "$(date +%s)" -le "$deadline" ]; do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.2
    done
    return 1
}
# Waits until the command prints a number above the given one, up to the
# given seconds.
wait_more() {
    above=$1 seconds=$2
    shift 2
    deadline=$(( $(date +%s) + seconds ))
    while [ "$(date +%s)" -le "$deadline" ]; do
        got=$("$@" 2>>"$work/check.log" | head -n 1) || got=
        [ -n "$got" ] && [ "$got" -gt "$above" ] && return 0
        sleep 0.5
    done
    return 1
}

# ---------------------------------------------------------------- the server
setup() {
    "$as_root" "$bin/pomiadmin" server-setup --root-dir "$server_root" --port "$port" --bind 127.0.0.1 --no-systemd
}
stop_server
"$as_root" rm -rf "$server_root"
setup >"$work/setup.log" 2>&1 || fail "server-setup failed"
setup >"$work/setup-again.log" 2>&1 || fail "server-setup failed the second time"
grep -q "nothing changed" "$work/setup-again.log" || fail "the second server-setup changed something"
password="$work/server.password"
"$as_root" cat "$server_root/pomispt/sysdba.password" >"$password"
chmod 600 "$password"
echo "two-desks: server on 127.0.0.1:$port, set up twice, the second time without a change"

# ---------------------------------------------------------------- the desks
desk_a_root="$work/deskA"
desk_b_root="$work/deskB"
mkdir -p "$desk_a_root/bin" "$desk_a_root/data" "$desk_b_root/bin"
cp "$bin/pomispt" "$desk_a_root/bin/"
cp "$bin/pomispt" "$desk_b_root/bin/"
"$bin/pomiadmin" init-install --folder "$desk_a_root/bin" >/dev/null
printf '[APP]\r\nTYPE=1\r\n' >"$desk_a_root/bin/pomispt.conf"
db="$desk_a_root/data/data_pomispt.fdb"
"$bin/pomiadmin" create --file "$db" >/dev/null
"$bin/pomiadmin" generate --file "$db" --members 200 --years 1 --today "$(date +%F)" >"$work/generate.log" 2>&1 \
    || fail "generate failed"
# A member with programs valid today: the first sample the generator names.
set -- $(sed -n '/^기준일/{n;p;q}' "$work/generate.log")
member=$1 card=$2
[ -n "$member" ] && [ -n "$card" ] || fail "the generator named no member with a valid program"

"$bin/pomiadmin" move-to-server --file "$db" --server "127.0.0.1/$port:pomispt" --folder "$desk_a_root/bin" \
    --password-file "$password" >"$work/move.log" 2>&1 || fail "move-to-server failed"
grep -q '^TYPE=0' "$desk_a_root/bin/pomispt.conf" || fail "desk A is not in shared mode after the move"
# Desk B belongs to the same installation (key phrase, operators' first password).
cp "$desk_a_root/bin/install.conf" "$desk_b_root/bin/"
"$bin/pomiadmin" join --server "127.0.0.1/$port" --folder "$desk_b_root/bin" --password-file "$password" \
    >"$work/join.log" 2>&1 || fail "join failed"
echo "two-desks: the centre moved onto the server from desk A; desk B joined"

# ---------------------------------------------------------------- both programs on one display
unset QT_QPA_PLATFORM
if [ -n "${POMI_TWO_DESKS_DISPLAY:-}" ]; then
    Xvfb ":$POMI_TWO_DESKS_DISPLAY" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    DISPLAY=:$POMI_TWO_DESKS_DISPLAY
    sleep 1
else
    Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    i=0
    until [ -s "$work/display" ]; do
        i=$((i + 1)); [ $i -lt 100 ] || fail "Xvfb did not start"
        sleep 0.1
    done
    DISPLAY=:$(tr -d ' \n' <"$work/display")
fi
export DISPLAY
if command -v openbox >/dev/null 2>&1; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm=$!
    sleep 0.5
fi

socat -d -d "pty,raw,echo=0,link=$work/reader" "pty,raw,echo=0,link=$work/reader-peer" >"$work/socat.log" 2>&1 &
socat=$!
i=0
until [ -e "$work/reader" ] && [ -e "$work/reader-peer" ]; do
    i=$((i + 1)); [ $i -lt 50 ] || fail "no pseudo-terminal pair"
    sleep 0.1
done
printf '[READER]\r\nMODEL=JST1320\r\nCOMPORT=%s\r\nLEFT=1\r\nLENGTH=%s\r\n[SOUND]\r\nPLAY=0\r\nSEC=3\r\n[VISITFORM]\r\nCLOSE=1\r\n' \
    "$work/reader" "${#card}" >>"$desk_a_root/bin/pomispt.conf"

operator_password=$(sed -n 's/^InitialPassword=//p' "$desk_a_root/bin/install.conf" | tr -d '\r')
new_password=Desks-Pw-1
# Logs in at the one login dialog on the screen and waits for one more main window.
login() {
    before=$(xdotool search --onlyvisible --name "포미 고객관리 스포츠 센터" 2>/dev/null | wc -l)
    attempt=0
    while :; do
        attempt=$((attempt + 1))
        dialog=$(wait_window "로그인" 40) || fail "no login dialog at $1"
        sleep 0.5
        xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
        xdotool type --delay 30 "$operator_password"
        xdotool key Return
        deadline=$(( $(date +%s) + 20 ))
        while [ "$(date +%s)" -le "$deadline" ]; do
            now=$(xdotool search --onlyvisible --name "포미 고객관리 스포츠 센터" 2>/dev/null | wc -l)
            [ "$now" -gt "$before" ] && return 0
            # The first login with the initial password asks for a new one,
            # twice; both desks share the operator, so the second logs in with it.
            asked=$(xdotool search --onlyvisible --name "새 암호" 2>/dev/null | head -n 1) || true
            if [ -n "$asked" ]; then
                sleep 0.5
                xdotool windowactivate --sync "$asked" 2>/dev/null || xdotool windowfocus --sync "$asked" 2>/dev/null || true
                xdotool type --delay 30 "$new_password"
                xdotool key Return
                xdotool type --delay 30 "$new_password"
                xdotool key Return
                operator_password=$new_password
                sleep 1
            fi
            sleep 0.2
        done
        [ "$attempt" -lt 3 ] || fail "no main window at $1"
        xdotool key Return
        sleep 1
    done
}
# Each desk stands for a PC of its own: the one-instance lock and socket of
# the desk program live in the user's private folder, which each desk gets of
# its own (a runtime folder of mode 0700), and its temporary files in its own
# temporary folder.
mkdir -p "$desk_a_root/tmp" "$desk_b_root/tmp" "$desk_a_root/run" "$desk_b_root/run"
chmod 700 "$desk_a_root/run" "$desk_b_root/run"
XDG_RUNTIME_DIR="$desk_a_root/run" TMPDIR="$desk_a_root/tmp" POMI_SMOKE_SECONDS=90 "$desk_a_root/bin/pomispt" >"$work/deskA.log" 2>&1 &
desk_a=$!
login "desk A"
XDG_RUNTIME_DIR="$desk_b_root/run" TMPDIR="$desk_b_root/tmp" POMI_SMOKE_SECONDS=80 "$desk_b_root/bin/pomispt" >"$work/deskB.log" 2>&1 &
desk_b=$!
login "desk B"
sleep 1
import -window root "$work/both-desks.png" 2>/dev/null || true
echo "two-desks: both desks logged in on the server"

# ---------------------------------------------------------------- a visit at desk A, seen at desk B
check() {
    "$bin/pomideskcheck" --folder "$@"
}
before=$(check "$desk_b_root" visits "$member") || fail "desk B cannot read the visits of member $member"
printf '%s\r' "$card" >"$work/reader-peer"
wait_window "방문체크" 15 >/dev/null || fail "no visit screen at desk A after the card read"
import -window root "$work/visit.png" 2>/dev/null || true
# The automatic entry writes one row for each valid program of the member.
wait_more "$before" 20 check "$desk_b_root" visits "$member" || fail "desk B does not see the visit of member $member"
echo "two-desks: desk A checked member $member in by card; desk B sees the visit"

# ---------------------------------------------------------------- a sale at desk B, seen at desk A
code=$(check "$desk_b_root" sell "$member" 2>>"$work/check.log") || fail "desk B could not record a sale"
seen=$(check "$desk_a_root" sale "$code" 2>>"$work/check.log") || fail "desk A does not see desk B's sale $code"
[ "${seen%% *}" = "$member" ] || fail "desk A sees sale $code for member ${seen%% *}, not $member"
echo "two-desks: desk B recorded sale $code; desk A sees it ($seen)"

for p in $desk_a $desk_b; do
    kill -0 "$p" 2>/dev/null || fail "a desk program ended before its time"
done

# ---------------------------------------------------------------- the server killed in the middle of a save
# Desk B's next sale stops after its first statement ran on the server; the
# server is killed there. Desk B must name the sale that may not be stored;
# once the server is started again, desk A works on.
hold="$work/hold"
check "$desk_b_root" --hold "$hold" sell "$member" >"$work/lost-save.out" 2>"$work/lost-save.log" &
saver=$!
i=0
until [ -e "$hold.saving" ]; do
    i=$((i + 1)); [ $i -lt 200 ] || fail "desk B's sale did not start"
    sleep 0.1
done
stop_server
touch "$hold.go"
saver_status=0
wait "$saver" || saver_status=$?
[ "$saver_status" -ne 0 ] || fail "desk B's sale went through with the server killed"
grep -q "저장 중이던 문서: .*상품 판매" "$work/lost-save.log" || fail "desk B did not name the sale it was storing"
echo "two-desks: server killed during a sale at desk B; desk B names the sale that may not be stored"
setup >"$work/setup-restart.log" 2>&1 || fail "server-setup could not start the server again"
grep -q "서버를 시작했습니다" "$work/setup-restart.log" || fail "server-setup did not say it started the server"
seen=$(check "$desk_a_root" sale "$code" 2>>"$work/check.log") || fail "desk A does not work after the server is back"
echo "two-desks: the server is back; desk A reads sale $code again"
echo "two-desks: fine; screenshots in $work"
