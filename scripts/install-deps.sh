#!/bin/sh
# Installs every Debian package that building, running and testing pomispt needs.
# Safe to run again: apt-get skips what is already installed.
set -eu

if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps.sh: run as root (or through sudo)" >&2
    exit 1
fi

PACKAGES="
build-essential cmake ninja-build pkg-config git ccache lld
firebird3.0-server-core firebird3.0-server firebird3.0-utils firebird-dev libfbclient2 libboost-dev
qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-serialport-dev qt6-multimedia-dev
qt6-svg-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
libssl-dev libzip-dev libzint-dev libxlsxwriter-dev libcurl4-openssl-dev
libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev unrtf python3-openpyxl
socat faketime fonts-nanum xvfb openbox xdotool imagemagick x11-utils zbar-tools poppler-utils time
p7zip-full python3-pyftpdlib
dpkg-dev lintian librsvg2-bin
liborcus-dev qt6-charts-dev libqt6opengl6-dev libreoffice-writer-nogui libreoffice-calc-nogui python3-openssl openssl
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    echo "install-deps.sh: all packages present"
    exit 0
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
# The server package must not be started by the package scripts: the test
# harness starts its own instance on 127.0.0.1 and stops it afterwards.
policy_added=0
if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d
    chmod +x /usr/sbin/policy-rc.d
    policy_added=1
fi
trap 'if [ "$policy_added" = 1 ]; then rm -f /usr/sbin/policy-rc.d; fi' EXIT
# shellcheck disable=SC2086
apt-get install -y --no-install-recommends $missing
echo "install-deps.sh: installed$missing"
