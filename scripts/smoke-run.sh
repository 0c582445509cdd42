#!/bin/sh
# Start-up smoke run of the real desk program under a virtual display: a fresh
# program folder and embedded database, the first-start mode question answered
# "standalone", the login as "마스터" with the
# installation's initial password, the main window, a screenshot, and a clean
# exit. The screenshot is kept as build/smoke/main-window.png.
# Then the entrance: a member with a card and a program valid today is added,
# the card reader is set on one end of a pseudo-terminal pair, the program is
# started again, the card is "read" on the other end, and the automatic entry
# of the visit screen has to write the member's row in TB_PROGUSED.
#   scripts/smoke-run.sh [build-dir]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
smoke="$build/smoke"
display=:${POMI_SMOKE_DISPLAY:-97}

rm -rf "$smoke"
mkdir -p "$smoke/bin" "$smoke/data"
cp "$build/run/bin/pomispt" "$build/run/bin/pomiadmin" "$smoke/bin/"
"$smoke/bin/pomiadmin" init-install --folder "$smoke/bin" >/dev/null
if [ "$(id -u)" -ne 0 ]; then
    export FIREBIRD_LOCK="$smoke/data/fblock"
    mkdir -p "$FIREBIRD_LOCK"
fi
"$smoke/bin/pomiadmin" create --file "$smoke/data/data_pomispt.fdb" >/dev/null
password=$(sed -n 's/^InitialPassword=//p' "$smoke/bin/install.conf" | tr -d '\r')

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$smoke/xvfb.log" 2>&1 &
xvfb=$!
app=
socat=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$socat" ] && kill "$socat" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT INT TERM
export DISPLAY="$display"
unset QT_QPA_PLATFORM
i=0
until xdpyinfo >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -lt 50 ] || { echo "smoke: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done

POMI_SMOKE_SECONDS=6 "$smoke/bin/pomispt" >"$smoke/pomispt.log" 2>&1 &
app=$!

# First start: the mode question; Enter answers Yes (this PC works alone).
if ! timeout 30 xdotool search --sync --onlyvisible --name "확인" >/dev/null 2>&1; then
    echo "smoke: no mode question" >&2; exit 1
fi
sleep 0.5
xdotool key Return

# The login dialog: "마스터" is the only operator and comes selected.
if ! timeout 30 xdotool search --sync --onlyvisible --name "로그인" >/dev/null 2>&1; then
    echo "smoke: no login dialog" >&2; exit 1
fi
sleep 0.5
xdotool type --delay 30 "$password"
xdotool key Return

if ! timeout 30 xdotool search --sync --onlyvisible --name "포미 고객관리 스포츠 센터" >/dev/null 2>&1; then
    echo "smoke: no main window" >&2; exit 1
fi
sleep 2
import -window root "$smoke/main-window.png"

grep -q '^TYPE=1' "$smoke/bin/pomispt.conf" || { echo "smoke: standalone mode not stored" >&2; exit 1; }

status=0
wait "$app" || status=$?
app=
if [ "$status" -ne 0 ]; then
    echo "smoke: pomispt ended with $status" >&2
    cat "$smoke/pomispt.log" >&2
    exit 1
fi
echo "smoke: login, main window and exit fine; screenshot $smoke/main-window.png"

# ---------------------------------------------------------------- a visit at the entrance
db="$smoke/data/data_pomispt.fdb"
sql() {
    isql-fb -q -user SYSDBA -ch UTF8 "$db"
}
member=9001
card=7000001
sql <<SQL >"$smoke/seed.log" 2>&1 || { echo "smoke: seeding the visit failed" >&2; cat "$smoke/seed.log" >&2; exit 1; }
SET BAIL ON;
INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, CARDNO) VALUES ($member, '방문확인', '$card');
INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGCNTFLAG, PROGCNT, PROGWEEKS)
    VALUES ($member, '헬스', 0, 0, '일월화수목금토');
INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSPROGCODE, PGSTARTDATE, PGENDDATE)
    VALUES ($member, $member, '정상', $member, CURRENT_DATE - 1, CURRENT_DATE + 30);
COMMIT;
SQL

command -v socat >/dev/null 2>&1 || { echo "smoke: socat is not installed" >&2; exit 1; }
socat -d -d "pty,raw,echo=0,link=$smoke/reader" "pty,raw,echo=0,link=$smoke/reader-peer" >"$smoke/socat.log" 2>&1 &
socat=$!
i=0
until [ -e "$smoke/reader" ] && [ -e "$smoke/reader-peer" ]; do
    i=$((i + 1)); [ $i -lt 50 ] || { echo "smoke: no pseudo-terminal pair" >&2; exit 1; }
    sleep 0.1
done

# The reader is set up at login, so the settings go in before the start.
printf '[READER]\r\nMODEL=JST1320\r\nCOMPORT=%s\r\nLEFT=1\r\nLENGTH=7\r\n' "$smoke/reader" >>"$smoke/bin/pomispt.conf"
printf '[SOUND]\r\nPLAY=0\r\nSEC=1\r\n[VISITFORM]\r\nCLOSE=1\r\n' >>"$smoke/bin/pomispt.conf"

POMI_SMOKE_SECONDS=12 "$smoke/bin/pomispt" >"$smoke/pomispt-visit.log" 2>&1 &
app=$!
if ! timeout 30 xdotool search --sync --onlyvisible --name "로그인" >/dev/null 2>&1; then
    echo "smoke: no login dialog on the second start" >&2; exit 1
fi
sleep 0.5
xdotool type --delay 30 "$password"
xdotool key Return
if ! timeout 30 xdotool search --sync --onlyvisible --name "포미 고객관리 스포츠 센터" >/dev/null 2>&1; then
    echo "smoke: no main window on the second start" >&2; exit 1
fi
sleep 1
printf '%s\r' "$card" >"$smoke/reader-peer"
# The screen closes itself a second later; the record below is what counts.
if timeout 10 xdotool search --sync --onlyvisible --name "방문체크" >/dev/null 2>&1; then
    import -window root "$smoke/visit.png" || true
fi

status=0
wait "$app" || status=$?
app=
kill "$socat" 2>/dev/null || true
socat=
if [ "$status" -ne 0 ]; then
    echo "smoke: pomispt ended with $status after the visit" >&2
    cat "$smoke/pomispt-visit.log" >&2
    exit 1
fi
used=$(printf 'SELECT COUNT(*) FROM TB_PROGUSED WHERE PUCUSTIDNO = %s AND PUPSIDNO = %s AND VISITCNT = 1;\n' \
    "$member" "$member" | sql 2>&1 | tr -d ' \r' | grep -E '^[0-9]+$' | tail -n 1)
if [ "$used" != "1" ]; then
    echo "smoke: the card read did not record the visit (rows: ${used:-none})" >&2
    cat "$smoke/pomispt-visit.log" >&2
    exit 1
fi
echo "smoke: card read, visit screen and automatic entry fine"
