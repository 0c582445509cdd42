# Sourced by the build scripts: the compiler cache (ccache) and its settings,
# one cache per machine that every build and clone of the project shares.
# Sets POMI_CCACHE to "ccache" when there is one (empty otherwise) and exports
# the cache's settings: CCACHE_DIR (/var/cache/pomispt/ccache for root,
# ~/.cache/pomispt/ccache for anyone else, unless set), paths hashed relative
# to the checkout `$here` and the build folder left out, so that another clone
# and the build without the GUI find what the first one compiled; kept to
# POMI_CCACHE_SIZE (default 5G).
POMI_CCACHE=
if command -v ccache >/dev/null 2>&1; then
    if [ -z "${CCACHE_DIR:-}" ]; then
        if [ "$(id -u)" -eq 0 ]; then
            CCACHE_DIR=/var/cache/pomispt/ccache
        else
            CCACHE_DIR="${XDG_CACHE_HOME:-$HOME/.cache}/pomispt/ccache"
        fi
    fi
    mkdir -p "$CCACHE_DIR"
    CCACHE_BASEDIR="$here"
    CCACHE_NOHASHDIR=1
    CCACHE_MAXSIZE="${POMI_CCACHE_SIZE:-5G}"
    export CCACHE_DIR CCACHE_BASEDIR CCACHE_NOHASHDIR CCACHE_MAXSIZE
    POMI_CCACHE=ccache
fi
