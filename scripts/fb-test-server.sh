#!/bin/bash
# Starts and stops a private Firebird 3 server for the test suite.
#
#   fb-test-server.sh start <dir> <port>
#   fb-test-server.sh stop <dir>
#
# Run as root. The instance lives entirely in <dir> (an absolute path that user
# `firebird` can reach, e.g. /tmp/pomi-fbtest): its own firebird.conf,
# databases.conf, security database, lock and temp directories, and logs. It
# listens on 127.0.0.1:<port> only. The system configuration in /etc/firebird,
# the system security database and any system server are left alone.
#
# `start` wipes and recreates <dir> (after stopping a server an earlier start
# left running there), gives SYSDBA a fresh random password, starts the server
# as user `firebird` and writes <dir>/env.sh for the tests to source:
#   POMI_TEST_SERVER                 127.0.0.1/<port>
#   POMI_TEST_SERVER_ALIAS           pomispt  (-> <dir>/data/pomispt.fdb, created by the tests)
#   POMI_TEST_SERVER_USER            SYSDBA
#   POMI_TEST_SERVER_PASSWORD_FILE   <dir>/sysdba.password
#   POMI_TEST_SERVER_DIR             <dir>
# `stop` ends the server recorded in <dir>/server.pid and keeps <dir> for its logs.
#
# The server requires an encrypted wire (WireCrypt = Required), as every
# centre's server does. FB_TEST_WIRE_CRYPT=Disabled starts one that never
# encrypts, for the test that a desk refuses such a server.

set -eu

FB_ROOT=/usr/lib/x86_64-linux-gnu/firebird/3.0
FB_SERVER=/usr/sbin/firebird
ISQL=/usr/bin/isql-fb
SETPRIV=/usr/bin/setpriv
SYSTEM_SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
# The server writes its own log under this compiled-in directory whatever
# FIREBIRD says; it is bind-mounted over with <dir>/log in a private mount
# namespace so the instance's log stays in <dir>.
SYSTEM_LOG_DIR=/var/log/firebird
FB_USER=firebird
ALIAS=pomispt
CONF_MARKER="# Private test server written by fb-test-server.sh; rewritten at every start."

START_TIMEOUT_TENTHS=100   # 10 s
STOP_TIMEOUT_TENTHS=50     # 5 s

me=fb-test-server.sh

die() {
    echo "$me: $*" >&2
    exit 1
}

usage() {
    echo "usage: $me start <dir> <port>" >&2
    echo "       $me stop <dir>" >&2
    exit 2
}

# Absolute, not the root, and made only of characters that need no quoting in
# firebird.conf, databases.conf or env.sh.
check_dir() {
    local dir=$1
    case $dir in
        /*) ;;
        *) die "directory must be an absolute path: $dir" ;;
    esac
    [[ $dir =~ ^[A-Za-z0-9._/-]+$ ]] || die "directory may contain only letters, digits and . _ / -: $dir"
    [[ $dir =~ (^|/)\.\.?(/|$) ]] && die "directory must not contain . or .. components: $dir"
    [ "$dir" != / ] || die "refusing to use / as the instance directory"
    return 0
}

# Strips trailing slashes so the same directory always compares equal.
normalise_dir() {
    local dir=$1
    while [ "${#dir}" -gt 1 ] && [ "${dir%/}" != "$dir" ]; do
        dir=${dir%/}
    done
    printf '%s' "$dir"
}

# True when <pid> is a live Firebird server started for <dir>: the executable
# is the server binary and its environment carries FIREBIRD=<dir>. A system
# server, another instance or a recycled pid never matches.
is_instance_server() {
    local pid=$1 dir=$2 exe
    [ -d "/proc/$pid" ] || return 1
    exe=$(readlink "/proc/$pid/exe" 2>/dev/null) || return 1
    case $exe in
        "$FB_SERVER" | "$FB_SERVER (deleted)") ;;
        *) return 1 ;;
    esac
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "FIREBIRD=$dir"
}

port_accepts() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

stop_server() {
    local dir=$1 pidfile=$1/server.pid pid i
    if [ ! -f "$pidfile" ]; then
        echo "$me: no server recorded in $dir"
        return 0
    fi
    pid=$(head -n 1 "$pidfile")
    if ! [[ $pid =~ ^[0-9]+$ ]]; then
        echo "$me: ignoring malformed $pidfile" >&2
        rm -f "$pidfile"
        return 0
    fi
    if ! is_instance_server "$pid" "$dir"; then
        echo "$me: pid $pid is not a server of $dir (already gone); nothing to stop"
        rm -f "$pidfile"
        return 0
    fi

    kill -TERM "$pid" 2>/dev/null || true
    for ((i = 0; i < STOP_TIMEOUT_TENTHS; i++)); do
        is_instance_server "$pid" "$dir" || break
        sleep 0.1
    done
    if is_instance_server "$pid" "$dir"; then
        echo "$me: server pid $pid ignored TERM; sending KILL" >&2
        kill -KILL "$pid" 2>/dev/null || true
        for ((i = 0; i < 20; i++)); do
            is_instance_server "$pid" "$dir" || break
            sleep 0.1
        done
        is_instance_server "$pid" "$dir" && die "server pid $pid survived KILL"
    fi
    rm -f "$pidfile"
    echo "$me: stopped server pid $pid ($dir)"
}

random_password() {
    local pw=""
    while [ "${#pw}" -lt 16 ]; do
        pw=$pw$(head -c 64 /dev/urandom | tr -dc 'A-Za-z0-9')
    done
    printf '%s' "${pw:0:16}"
}

# Sets instance_cmd to the command prefix that runs a program as user
# firebird with only this instance's Firebird environment. When mount
# namespaces are available the program runs inside a private one in which
# <dir>/log hides the system log directory. Every step of the prefix execs the
# next, so "${instance_cmd[@]}" prog & leaves the pid of prog itself in $!.
# (Backgrounding a shell function instead would fork a subshell, and $! would
# be that subshell.)
set_instance_cmd() {
    local dir=$1
    instance_cmd=()
    if [ "$use_private_log" = yes ]; then
        # shellcheck disable=SC2016 # expanded by the inner sh
        instance_cmd=(unshare --mount --propagation private --
            sh -c 'mount -n --bind "$1" "$2" && shift 2 && exec "$@"' fb-test-ns "$dir/log" "$SYSTEM_LOG_DIR")
    fi
    instance_cmd+=(env -i
        PATH=/usr/sbin:/usr/bin:/sbin:/bin
        LANG=C.UTF-8
        FIREBIRD="$dir"
        FIREBIRD_LOCK="$dir/lock"
        FIREBIRD_TMP="$dir/tmp"
        "$SETPRIV" --reuid="$FB_USER" --regid="$FB_USER" --init-groups --)
}

show_logs() {
    local dir=$1 f
    for f in "$dir/server.log" "$dir"/log/*; do
        [ -f "$f" ] || continue
        echo "----- $f -----" >&2
        tail -n 60 "$f" >&2
    done
    if [ "$use_private_log" != yes ] && [ -f "$SYSTEM_LOG_DIR/firebird3.0.log" ]; then
        echo "----- $SYSTEM_LOG_DIR/firebird3.0.log (shared with the system) -----" >&2
        tail -n 30 "$SYSTEM_LOG_DIR/firebird3.0.log" >&2
    fi
}

write_config() {
    local dir=$1 port=$2
    cat >"$dir/firebird.conf" <<EOF
$CONF_MARKER
# Loopback only, on a port of its own.
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
ServerMode = Super

# Users come from this instance's copy of the security database.
SecurityDatabase = $dir/security3.fdb
AuthServer = Srp
UserManager = Srp
WireCrypt = $wire_crypt

# Kept distinct per instance (only the Windows local protocol uses it).
IpcName = pomi_fbtest_$port

UdfAccess = None
EOF
    cat >"$dir/databases.conf" <<EOF
$CONF_MARKER
$ALIAS = $dir/data/$ALIAS.fdb
EOF
    # Without intl and lib next to firebird.conf every attachment logs
    # "Can't load INTL module"; the rest keeps the layout complete.
    local f
    for f in intl lib plugins UDF firebird.msg plugins.conf; do
        ln -s "$FB_ROOT/$f" "$dir/$f"
    done
}

start_server() {
    local dir=$1 port=$2 pid pw i

    [ -x "$FB_SERVER" ] || die "$FB_SERVER not found (install firebird3.0-server)"
    [ -x "$ISQL" ] || die "$ISQL not found (install firebird3.0-utils)"
    [ -r "$SYSTEM_SECURITY_DB" ] || die "$SYSTEM_SECURITY_DB not found"
    id "$FB_USER" >/dev/null 2>&1 || die "user $FB_USER does not exist"

    # A server an earlier start left behind in this directory goes first,
    # also when its pid file has been lost.
    if [ -f "$dir/server.pid" ]; then
        stop_server "$dir"
    fi
    for pid in $(pgrep -x firebird || true); do
        if is_instance_server "$pid" "$dir"; then
            echo "$pid" >"$dir/server.pid"
            stop_server "$dir"
        fi
    done

    if [ -e "$dir" ]; then
        [ -d "$dir" ] || die "$dir exists and is not a directory"
        if [ -n "$(ls -A "$dir")" ] && ! head -n 1 "$dir/firebird.conf" 2>/dev/null | grep -qxF "$CONF_MARKER"; then
            die "$dir is not empty and was not made by $me; refusing to wipe it"
        fi
        rm -rf "$dir"
    fi

    if port_accepts "$port"; then
        die "something already listens on 127.0.0.1:$port"
    fi

    use_private_log=no
    if [ -d "$SYSTEM_LOG_DIR" ] && unshare --mount --propagation private -- true 2>/dev/null; then
        use_private_log=yes
    else
        echo "$me: note: no mount namespace; the server log goes to $SYSTEM_LOG_DIR" >&2
    fi

    set_instance_cmd "$dir"
    mkdir -p "$dir"
    mkdir "$dir/data" "$dir/lock" "$dir/tmp" "$dir/log"
    write_config "$dir" "$port"
    cp "$SYSTEM_SECURITY_DB" "$dir/security3.fdb"
    chown -hR "$FB_USER:$FB_USER" "$dir"
    chmod 0770 "$dir" "$dir/data" "$dir/lock" "$dir/tmp" "$dir/log"
    chmod 0660 "$dir/security3.fdb"
    chmod 0640 "$dir/firebird.conf" "$dir/databases.conf"

    if ! "${instance_cmd[@]}" test -w "$dir/data" -a -x "$dir/data"; then
        die "user $FB_USER cannot write to $dir/data (is every parent of $dir searchable by it?)"
    fi

    # SYSDBA's password, set with the embedded engine on the private copy of
    # the security database before any server has it open.
    pw=$(random_password)
    if ! "${instance_cmd[@]}" "$ISQL" -q -b -user SYSDBA "$dir/security3.fdb" \
        >"$dir/log/set-password.log" 2>&1 <<EOF
CREATE OR ALTER USER SYSDBA PASSWORD '$pw' USING PLUGIN Srp;
COMMIT;
EOF
    then
        cat "$dir/log/set-password.log" >&2
        die "could not set the SYSDBA password in $dir/security3.fdb"
    fi
    rm -f "$dir/log/set-password.log"
    (umask 077 && printf '%s\n' "$pw" >"$dir/sysdba.password")
    chown "$FB_USER:$FB_USER" "$dir/sysdba.password"
    chmod 0600 "$dir/sysdba.password"

    : >"$dir/server.log"
    chown "$FB_USER:$FB_USER" "$dir/server.log"
    "${instance_cmd[@]}" "$FB_SERVER" </dev/null >>"$dir/server.log" 2>&1 &
    pid=$!
    echo "$pid" >"$dir/server.pid"
    chown "$FB_USER:$FB_USER" "$dir/server.pid"

    for ((i = 0; i < START_TIMEOUT_TENTHS; i++)); do
        # Gone, or a zombie waiting for this script to reap it.
        if ! grep -q '^State:[[:space:]]*[^Z]' "/proc/$pid/status" 2>/dev/null; then
            break
        fi
        if is_instance_server "$pid" "$dir" && port_accepts "$port"; then
            break
        fi
        sleep 0.1
    done
    if ! is_instance_server "$pid" "$dir" || ! port_accepts "$port"; then
        echo "$me: the server in $dir did not come up on 127.0.0.1:$port" >&2
        show_logs "$dir"
        # Still this script's unreaped child, so the pid cannot have been reused.
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        rm -f "$dir/server.pid"
        exit 1
    fi

    cat >"$dir/env.sh" <<EOF
# Written by $me start; source it to reach the private test server.
export POMI_TEST_SERVER='127.0.0.1/$port'
export POMI_TEST_SERVER_ALIAS='$ALIAS'
export POMI_TEST_SERVER_USER='SYSDBA'
export POMI_TEST_SERVER_PASSWORD_FILE='$dir/sysdba.password'
export POMI_TEST_SERVER_DIR='$dir'
EOF
    chown "$FB_USER:$FB_USER" "$dir/env.sh"
    chmod 0640 "$dir/env.sh"

    echo "$me: server pid $pid listening on 127.0.0.1:$port; environment in $dir/env.sh"
}

[ $# -ge 1 ] || usage
cmd=$1
shift
[ "$(id -u)" -eq 0 ] || die "run as root"
use_private_log=no

case $cmd in
    start)
        [ $# -eq 2 ] || usage
        dir=$(normalise_dir "$1")
        check_dir "$dir"
        port=$2
        if ! [[ $port =~ ^[0-9]{1,5}$ ]] || [ $((10#$port)) -lt 1 ] || [ $((10#$port)) -gt 65535 ]; then
            die "bad port: $port"
        fi
        port=$((10#$port))
        wire_crypt=${FB_TEST_WIRE_CRYPT:-Required}
        case $wire_crypt in
            Required | Enabled | Disabled) ;;
            *) die "FB_TEST_WIRE_CRYPT must be Required, Enabled or Disabled: $wire_crypt" ;;
        esac
        start_server "$dir" "$port"
        ;;
    stop)
        [ $# -eq 1 ] || usage
        dir=$(normalise_dir "$1")
        check_dir "$dir"
        stop_server "$dir"
        ;;
    *)
        usage
        ;;
esac
