#!/bin/sh
# Start-up smoke run of the real desk program under a virtual display: a fresh
# program folder and embedded database, the first-start mode question answered
# "standalone", the login as "마스터" with the
# installation's initial password (and the new password it then asks for,
# which the later starts use), the main window, a screenshot, and a clean
# exit. The screenshot is kept as build/smoke/main-window.png.
# Then the entrance: a member with a card and a program valid today is added,
# the card reader is set on one end of a pseudo-terminal pair, the program is
# started again, the card is "read" on the other end, and the automatic entry
# of the visit screen has to write the member's row in TB_PROGUSED.
# Last the smallest desk: a 1024×768 screen, the main window and every child
# window of the menu opened alone, kept as build/smoke/small-*.png.
#   scripts/smoke-run.sh [build-dir]
# An installed desk instead: POMI_SMOKE_PROGRAM names the installed program and
# POMI_SMOKE_STATE its settings folder, where the installation already made
# install.conf and data/data_pomispt.fdb (and no pomispt.conf yet).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-"$here/build"}" && pwd)
smoke="$build/smoke"

rm -rf "$smoke"
mkdir -p "$smoke"
if [ -n "${POMI_SMOKE_STATE:-}" ]; then
    program=${POMI_SMOKE_PROGRAM:?POMI_SMOKE_STATE needs POMI_SMOKE_PROGRAM}
    state=$POMI_SMOKE_STATE
    data="$state/data"
else
    program="$smoke/bin/pomispt"
    state="$smoke/bin"
    data="$smoke/data"
fi
if [ "$(id -u)" -ne 0 ]; then
    export FIREBIRD_LOCK="$data/fblock"
    mkdir -p "$FIREBIRD_LOCK"
fi
if [ -n "${POMI_SMOKE_STATE:-}" ]; then
    [ -f "$state/install.conf" ] || { echo "smoke: no $state/install.conf" >&2; exit 1; }
    [ -f "$data/data_pomispt.fdb" ] || { echo "smoke: no $data/data_pomispt.fdb" >&2; exit 1; }
    [ ! -e "$state/pomispt.conf" ] || { echo "smoke: $state/pomispt.conf exists: not a first start" >&2; exit 1; }
else
    mkdir -p "$state" "$data"
    cp "$build/run/bin/pomispt" "$build/run/bin/pomiadmin" "$state/"
    "$state/pomiadmin" init-install --folder "$state" >/dev/null
    "$state/pomiadmin" create --file "$data/data_pomispt.fdb" >/dev/null
fi
password=$(sed -n 's/^InitialPassword=//p' "$state/install.conf" | tr -d '\r')

xvfb=
app=
socat=
wm=
cleanup() {
    # The program goes before its display does: a Qt program that loses its
    # display exits from inside its event loop, and the embedded engine's exit
    # handlers can spin in that state.
    if [ -n "$app" ]; then
        kill -9 "$app" 2>/dev/null || true
        wait "$app" 2>/dev/null || true
    fi
    [ -n "$socat" ] && kill "$socat" 2>/dev/null || true
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
}
trap cleanup EXIT INT TERM
# What was on the screen when an expected window did not come: the visible
# windows' titles, a screenshot and the program's output.
fail() {
    echo "smoke: $1" >&2
    echo "smoke: visible windows:" >&2
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        printf '  %s\n' "$(xdotool getwindowname "$w" 2>/dev/null)" >&2
    done
    import -window root "$smoke/failure.png" 2>/dev/null && echo "smoke: screenshot $smoke/failure.png" >&2
    for log in "$smoke"/pomispt*.log; do
        [ -f "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}

# Prints the first visible window whose title holds the text, waiting up to
# the given seconds. xdotool's own --sync wait gives up when a window it is
# looking at goes away meanwhile (a dialog closing), so it polls instead.
wait_window() {
    deadline=$(( $(date +%s) + $2 ))
    while [ "$(date +%s)" -le "$deadline" ]; do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
        if [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# The main window closes after POMI_SMOKE_SECONDS; in standalone mode the
# local backup dialog comes up, and Enter makes the backup and closes it.
backup_on_close() {
    dialog=$(wait_window "데이터 백업" 30) || fail "no backup dialog on closing$1"
    sleep 0.5
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    xdotool key Return
}

# The first login as "마스터" with the initial password asks for a new one
# ("새 암호", typed twice); the later logins use it. Waits a little for the
# dialog or the main window; a refused try (keys lost while the dialog was
# drawing) is answered and typed again.
new_password=Smoke-Pw-1
answer_new_password() {
    tries=0
    deadline=$(( $(date +%s) + 15 ))
    while [ "$(date +%s)" -le "$deadline" ]; do
        if xdotool search --onlyvisible --name "포미 고객관리 스포츠 센터" >/dev/null 2>&1; then
            return 0
        fi
        asked=$(xdotool search --onlyvisible --name "새 암호" 2>/dev/null | head -n 1) || true
        if [ -n "$asked" ]; then
            tries=$((tries + 1))
            [ "$tries" -le 3 ] || fail "the new password was not taken$1"
            [ "$tries" -eq 1 ] || xdotool key Return
            sleep 0.5
            xdotool windowfocus --sync "$asked" 2>/dev/null || true
            xdotool type --delay 30 "$new_password"
            xdotool key Return
            xdotool type --delay 30 "$new_password"
            xdotool key Return
            password=$new_password
            sleep 1
            if ! xdotool search --onlyvisible --name "새 암호" >/dev/null 2>&1; then
                echo "smoke: the initial password was replaced$1" >&2
                return 0
            fi
        fi
        sleep 0.2
    done
}

# Logs in and waits for the main window. Keys go to the window that has the
# input focus, and with no window manager nothing hands it over, so the login
# dialog is given the focus first. A login that did not take (keys lost while
# the dialog was still drawing) is answered and tried again, twice at most.
login() {
    attempt=0
    while :; do
        attempt=$((attempt + 1))
        dialog=$(wait_window "로그인" 30) || true
        [ -n "$dialog" ] || fail "no login dialog$1"
        sleep 0.5
        xdotool windowfocus --sync "$dialog" 2>/dev/null || true
        xdotool type --delay 30 "$password"
        xdotool key Return
        started=$(date +%s.%N)
        answer_new_password "$1"
        if wait_window "포미 고객관리 스포츠 센터" 20 >/dev/null; then
            echo "smoke: main window $(echo "$(date +%s.%N) - $started" | bc) s after the login$1" >&2
            return 0
        fi
        [ "$attempt" -lt 3 ] || fail "no main window$1"
        echo "smoke: no main window after login attempt $attempt$1; windows:" >&2
        for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
            printf '  %s\n' "$(xdotool getwindowname "$w" 2>/dev/null)" >&2
        done
        # A message box (a wrong password) takes Enter; the dialog comes back.
        xdotool key Return
        sleep 1
    done
}
# A virtual display of the given size with a window manager on it, as on a
# desk PC: it decides what lies above what, and the visit screen must come up
# in front of the main window. Xvfb picks a free display itself and writes its
# number when it is ready, so a display still held by an earlier run does not
# get in the way.
start_display() {
    rm -f "$smoke/display"
    Xvfb -displayfd 5 -screen 0 "$1" -nolisten tcp 5>"$smoke/display" >>"$smoke/xvfb.log" 2>&1 &
    xvfb=$!
    i=0
    until [ -s "$smoke/display" ]; do
        i=$((i + 1)); [ $i -lt 100 ] || { echo "smoke: Xvfb did not start" >&2; cat "$smoke/xvfb.log" >&2; exit 1; }
        sleep 0.1
    done
    DISPLAY=:$(tr -d ' \n' <"$smoke/display")
    export DISPLAY
    wm=
    if command -v openbox >/dev/null 2>&1; then
        openbox --sm-disable >>"$smoke/openbox.log" 2>&1 &
        wm=$!
        sleep 0.5
    else
        echo "smoke: openbox is not installed: no window manager, the stacking is not checked" >&2
    fi
}
stop_display() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    wm=
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=
}
unset QT_QPA_PLATFORM
start_display 1280x800x24

POMI_SMOKE_SECONDS=6 "$program" >"$smoke/pomispt.log" 2>&1 &
app=$!

# First start: the mode question; Enter answers Yes (this PC works alone).
if ! wait_window "확인" 30 >/dev/null; then
    fail "no mode question"
fi
sleep 0.5
xdotool key Return

# The login dialog: "마스터" is the only operator and comes selected.
login ""
sleep 2
import -window root "$smoke/main-window.png"

grep -q '^TYPE=1' "$state/pomispt.conf" || { echo "smoke: standalone mode not stored" >&2; exit 1; }

backup_on_close ""
status=0
wait "$app" || status=$?
app=
if [ "$status" -ne 0 ]; then
    echo "smoke: pomispt ended with $status" >&2
    cat "$smoke/pomispt.log" >&2
    exit 1
fi
echo "smoke: login, main window and exit fine; screenshot $smoke/main-window.png"

# Closing left a checked archive of the database in the backup folder.
archive=$(ls "$state"/backup/*.zip 2>/dev/null | head -n 1)
[ -n "$archive" ] || { echo "smoke: no backup archive after closing" >&2; cat "$smoke/pomispt.log" >&2; exit 1; }
grep -q "백업 검증 완료" "$archive.txt" || { echo "smoke: the backup was not verified" >&2; cat "$archive.txt" >&2; exit 1; }
7z t "$archive" >/dev/null || { echo "smoke: 7z cannot read $archive" >&2; exit 1; }
echo "smoke: closing left the checked archive $(basename "$archive")"

# ---------------------------------------------------------------- a visit at the entrance
db="$data/data_pomispt.fdb"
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
printf '[READER]\r\nMODEL=JST1320\r\nCOMPORT=%s\r\nLEFT=1\r\nLENGTH=7\r\n' "$smoke/reader" >>"$state/pomispt.conf"
printf '[SOUND]\r\nPLAY=0\r\nSEC=3\r\n[VISITFORM]\r\nCLOSE=1\r\n' >>"$state/pomispt.conf"

POMI_SMOKE_SECONDS=14 "$program" >"$smoke/pomispt-visit.log" 2>&1 &
app=$!
login " on the second start"
sleep 1
main_window=$(xdotool search --onlyvisible --name "포미 고객관리 스포츠 센터" 2>/dev/null | head -n 1)
printf '%s\r' "$card" >"$smoke/reader-peer"
# The screen closes itself after three seconds; the record below is what counts.
visit=$(wait_window "방문체크" 10) || true
if [ -n "$visit" ]; then
    import -window root "$smoke/visit.png" || true
    if [ -n "$wm" ]; then
        # Bottom to top, as the window manager stacks them: the visit screen
        # above the main window, and the main window still the same window
        # (a native window made again would close the operator's open menu).
        stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g')
        position() {
            n=0
            for w in $stacking; do
                n=$((n + 1))
                [ $((w)) -eq $(($1)) ] && { echo "$n"; return; }
            done
            echo 0
        }
        [ -n "$main_window" ] || fail "no main window id before the card read"
        main_after=$(xdotool search --onlyvisible --name "포미 고객관리 스포츠 센터" 2>/dev/null | head -n 1)
        [ "$main_after" = "$main_window" ] || fail "the card read made the main window again ($main_window, now $main_after)"
        below=$(position "$main_window")
        above=$(position "$visit")
        [ "$above" -gt "$below" ] && [ "$below" -gt 0 ] \
            || fail "the visit screen is not above the main window (stacking: $stacking)"
        echo "smoke: the visit screen came up above the main window"
    fi
else
    fail "no visit screen after the card read"
fi

backup_on_close " after the visit"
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

# ---------------------------------------------------------------- the smallest desk
# The desk on a 1024×768 screen under the same window manager: the main window
# and every child window of the menu, each opened alone, kept as screenshots
# (small-main-window.png, small-<operation>.png) to look at. What must fit is
# measured in tests/shell/test_screen_layouts.cpp.
stop_display
start_display 1024x768x24
# The reader of the visit is gone with its pseudo-terminals.
sed -i '/^\[READER\]/,$d' "$state/pomispt.conf"
screens="GoodsCode GoodsReport ReportJaego PayReport ProgramCode ProgReport LockerCode LockerRoom LockerReport"
screens="$screens CustReport DormancyReport ZipcodeFJuso Employee TimeSheet Schedule Account NoneCustSales DayBoard"
count=$(echo "$screens" | wc -w)
POMI_SMOKE_SECONDS=$((count * 2 + 15)) POMI_SMOKE_SCREENS=$(echo "$screens" | tr ' ' ',') \
    "$program" >"$smoke/pomispt-small.log" 2>&1 &
app=$!
login " on the 1024x768 screen"
sleep 1
import -window root "$smoke/small-main-window.png"
for screen in $screens; do
    deadline=$(( $(date +%s) + 15 ))
    until grep -q "smoke-screen: $screen\$" "$smoke/pomispt-small.log"; do
        [ "$(date +%s)" -le "$deadline" ] || fail "the screen $screen did not open on the 1024x768 screen"
        sleep 0.1
    done
    import -window root "$smoke/small-$screen.png"
done
backup_on_close " on the 1024x768 screen"
status=0
wait "$app" || status=$?
app=
if [ "$status" -ne 0 ]; then
    echo "smoke: pomispt ended with $status on the 1024x768 screen" >&2
    cat "$smoke/pomispt-small.log" >&2
    exit 1
fi
echo "smoke: $count screens on the 1024x768 screen; screenshots $smoke/small-*.png"
