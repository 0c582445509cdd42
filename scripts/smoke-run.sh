#!/bin/sh
# Start-up smoke run of the real desk program under a virtual display: a fresh
# program folder and embedded database, the first-start mode question answered
# "standalone", the login as "마스터" with the
# installation's initial password, the main window, a screenshot, and a clean
# exit. The screenshot is kept as build/smoke/main-window.png.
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
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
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
