#!/bin/sh
# Package test: builds the Debian package (scripts/package.sh), checks it with
# lintian (errors fail, warnings are shown), installs it with apt-get, checks
# the state folder the installation made, starts the installed desk program
# under a virtual display (scripts/smoke-run.sh on the installed program and
# state folder), reinstalls it (the settings and the database must stay),
# removes it (the data stays) and purges it (the data goes). The package is
# purged again on any failure. Root steps go through scripts/as-root.sh.
#   scripts/package-test.sh [build-dir]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
mkdir -p "$build"
build=$(cd "$build" && pwd)
# The test's logs and its smoke run, apart from the build's own.
out="$build/package-test"
rm -rf "$out"
mkdir -p "$out"
asroot="$here/scripts/as-root.sh"
state=/var/lib/pomispt
programs=/usr/lib/pomispt/bin

fail() {
    echo "package-test: $1" >&2
    exit 1
}
apt_get() {
    "$asroot" env DEBIAN_FRONTEND=noninteractive apt-get "$@"
}
installed() {
    dpkg-query -W -f='${Status}' pomispt 2>/dev/null | grep -q "install ok installed"
}

# The test purges what it installs: it must not meet a real desk here.
installed && fail "pomispt is installed on this machine; remove it first"
[ ! -e "$state" ] || fail "$state exists (a purged desk's data?); move it away first"

deb=$("$here/scripts/package.sh" "$build" | tail -n 1)
[ -f "$deb" ] || fail "no package built"
echo "package-test: built $deb ($(du -k "$deb" | cut -f1) KiB)"

# lintian answers non-zero when it finds errors.
lintian_status=0
lintian --display-info --tag-display-limit 0 "$deb" >"$out/lintian.log" 2>&1 || lintian_status=$?
grep -E '^[WI]: ' "$out/lintian.log" | sed 's/^/package-test: lintian /' || true
if [ "$lintian_status" -ne 0 ] || grep -q '^E: ' "$out/lintian.log"; then
    cat "$out/lintian.log" >&2
    fail "lintian found errors"
fi
echo "package-test: lintian found no errors"

added=0
cleanup() {
    status=$?
    if [ "$added" = 1 ] && { installed || dpkg-query -W pomispt >/dev/null 2>&1; }; then
        echo "package-test: purging the package" >&2
        apt_get purge -y pomispt >/dev/null 2>&1 || true
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

added=1
apt_get install -y "$deb" >"$out/apt-install.log" 2>&1 \
    || { cat "$out/apt-install.log" >&2; fail "apt-get install failed"; }
installed || fail "the package is not installed after apt-get install"
for program in pomispt PomiUtil pomiadmin; do
    [ -x "/usr/bin/$program" ] || fail "/usr/bin/$program is missing"
    [ "$(readlink -f "/usr/bin/$program")" = "$programs/$program" ] || fail "/usr/bin/$program does not lead to $programs"
done
getent group pomispt >/dev/null || fail "no group pomispt"
"$asroot" test -f "$state/install.conf" || fail "no $state/install.conf"
"$asroot" test -f "$state/data/data_pomispt.fdb" || fail "no standalone database in $state/data"
[ "$(stat -c '%a %G' "$state")" = "2775 pomispt" ] || fail "$state is $(stat -c '%a %G' "$state")"
[ "$(stat -c '%a %U:%G' "$state/install.conf")" = "640 root:pomispt" ] \
    || fail "install.conf is $(stat -c '%a %U:%G' "$state/install.conf")"
"$asroot" /usr/bin/pomiadmin check --file "$state/data/data_pomispt.fdb" >/dev/null \
    || fail "pomiadmin check of the installed database failed"
echo "package-test: installed; $state holds install.conf and the database"

# The installed desk: first start, login, main window, backup on closing
# (into the state folder), and a card read at the entrance.
# A temporary folder of its own: the desk program's one-instance lock lives
# there, and another desk program of the same user elsewhere on this machine
# must not count as this one already running.
mkdir -p "$out/tmp"
"$asroot" env TMPDIR="$out/tmp" POMI_SMOKE_PROGRAM=/usr/bin/pomispt POMI_SMOKE_STATE="$state" \
    "$here/scripts/smoke-run.sh" "$out"
[ ! -e "$programs/pomispt.conf" ] || fail "settings written into $programs"
"$asroot" test -f "$state/pomispt.conf" || fail "no $state/pomispt.conf after the first start"

# The unattended backup (after the smoke run, whose check of the archive the
# desk leaves on closing must not meet this one): its service and timer are
# installed and off; the service run once (through systemd where it runs,
# else its ExecStart line with its environment) makes a checked archive and
# logs it as good.
units=/usr/lib/systemd/system
for unit in pomispt-backup.service pomispt-backup.timer; do
    [ -f "$units/$unit" ] || fail "no $units/$unit"
done
[ ! -e /etc/systemd/system/timers.target.wants/pomispt-backup.timer ] || fail "the backup timer is on after installing"
if command -v systemd-analyze >/dev/null 2>&1; then
    systemd-analyze verify "$units/pomispt-backup.service" "$units/pomispt-backup.timer" \
        >"$out/systemd-verify.log" 2>&1 || { cat "$out/systemd-verify.log" >&2; fail "systemd-analyze verify failed"; }
fi
if [ -d /run/systemd/system ]; then
    "$asroot" systemctl start pomispt-backup.service >"$out/backup-service.log" 2>&1 \
        || { cat "$out/backup-service.log" >&2; fail "the backup service failed"; }
else
    exec_start=$(sed -n 's/^ExecStart=//p' "$units/pomispt-backup.service")
    service_env=$(sed -n 's/^Environment=//p' "$units/pomispt-backup.service")
    # shellcheck disable=SC2086
    "$asroot" env $service_env $exec_start >"$out/backup-service.log" 2>&1 \
        || { cat "$out/backup-service.log" >&2; fail "the backup service's command failed"; }
fi
"$asroot" tail -n 1 "$state/backup.log" | grep -q "	정상	" || fail "the backup service's run is not logged as good"
archive=$("$asroot" tail -n 1 "$state/backup.log" | cut -f 2)
"$asroot" test -f "$archive" || fail "the logged archive $archive is missing"
echo "package-test: the backup service made $archive and logged it as good"

# Installing again (what an upgrade runs) keeps the settings and the database.
before=$("$asroot" sha256sum "$state/install.conf" "$state/data/data_pomispt.fdb")
apt_get install -y --reinstall "$deb" >"$out/apt-reinstall.log" 2>&1 \
    || { cat "$out/apt-reinstall.log" >&2; fail "apt-get install --reinstall failed"; }
after=$("$asroot" sha256sum "$state/install.conf" "$state/data/data_pomispt.fdb")
[ "$before" = "$after" ] || fail "reinstalling changed install.conf or the database"
echo "package-test: reinstalling kept install.conf and the database"

apt_get remove -y pomispt >"$out/apt-remove.log" 2>&1 \
    || { cat "$out/apt-remove.log" >&2; fail "apt-get remove failed"; }
installed && fail "still installed after apt-get remove"
for f in /usr/bin/pomispt /usr/bin/PomiUtil /usr/bin/pomiadmin "$programs/pomispt" /usr/share/applications/pomispt.desktop; do
    [ ! -e "$f" ] && [ ! -L "$f" ] || fail "$f is still there after apt-get remove"
done
"$asroot" test -f "$state/install.conf" || fail "apt-get remove deleted the settings"
"$asroot" test -f "$state/data/data_pomispt.fdb" || fail "apt-get remove deleted the database"
echo "package-test: removed; the programs are gone, $state stays"

apt_get purge -y pomispt >"$out/apt-purge.log" 2>&1 \
    || { cat "$out/apt-purge.log" >&2; fail "apt-get purge failed"; }
[ ! -e "$state" ] || fail "$state is still there after apt-get purge"
dpkg-query -W pomispt >/dev/null 2>&1 && fail "dpkg still knows pomispt after the purge"
[ ! -e /usr/lib/pomispt ] || fail "/usr/lib/pomispt is still there after the purge"
echo "package-test: purged; $state is gone"
