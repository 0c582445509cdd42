#!/bin/sh
# Fuzzes with libFuzzer (clang, address and undefined-behaviour sanitizers):
# the frame assemblers of the card reader and the caller-ID units, the
# settings reader and the address service's answer reader.
#   scripts/fuzz.sh [build-dir]        (default build/fuzz)
#   POMI_FUZZ_SECONDS=60 scripts/fuzz.sh
#   POMI_FUZZ_TARGETS="ini address" scripts/fuzz.sh   (default: all of them)
# Needs the Debian packages clang and libclang-rt-14-dev (and Qt 6 Core).
# Each target keeps its corpus in <build-dir>/corpus-<target>, so later runs
# start where earlier ones ended; a failing input is written to
# <build-dir>/<target>-crash-... and the script fails.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build/fuzz"}
seconds=${POMI_FUZZ_SECONDS:-20}
targets=${POMI_FUZZ_TARGETS:-"card_frames seeid cti ini address"}
cxx=${CXX_FUZZ:-clang++}

if ! command -v "$cxx" >/dev/null 2>&1; then
    echo "fuzz.sh: $cxx not found (install clang and libclang-rt-14-dev)" >&2
    exit 1
fi

# Qt 6 Core: from pkg-config when it is there, else Debian's fixed paths.
if pkg-config --exists Qt6Core 2>/dev/null; then
    qt_cflags=$(pkg-config --cflags Qt6Core)
    qt_libs=$(pkg-config --libs Qt6Core)
else
    arch=$("$cxx" -print-multiarch 2>/dev/null || true)
    arch=${arch:-x86_64-linux-gnu}
    qt_cflags="-I/usr/include/$arch/qt6 -I/usr/include/$arch/qt6/QtCore -DQT_CORE_LIB"
    qt_libs="-L/usr/lib/$arch -lQt6Core"
fi
# Qt 6 Network and moc, for the address reader's file (its fetch is a QObject
# on Qt Network; the reader itself needs neither).
if pkg-config --exists Qt6Network 2>/dev/null; then
    net_cflags=$(pkg-config --cflags Qt6Network)
    net_libs=$(pkg-config --libs Qt6Network)
    moc="$(pkg-config --variable=libexecdir Qt6Core 2>/dev/null || true)/moc"
else
    arch=$("$cxx" -print-multiarch 2>/dev/null || true)
    arch=${arch:-x86_64-linux-gnu}
    net_cflags="-I/usr/include/$arch/qt6/QtNetwork -DQT_NETWORK_LIB"
    net_libs="-L/usr/lib/$arch -lQt6Network"
    moc=
fi
[ -x "$moc" ] || moc=/usr/lib/qt6/libexec/moc

# The same strictness as the main build.
defines="-DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII -DQT_NO_CAST_FROM_BYTEARRAY -DQT_USE_QSTRINGBUILDER
    -DQT_STRICT_ITERATORS -DQT_NO_FOREACH -DQT_DISABLE_DEPRECATED_BEFORE=0x060400"
flags="-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
    -Wall -Wextra -Werror"

# A smaller quarantine than ASan's 256 MB keeps the runs within -rss_limit_mb
# while still catching a use after free.
ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32:detect_leaks=1}
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export ASAN_OPTIONS UBSAN_OPTIONS
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
    export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

# Compiled through the compiler cache when there is one, as scripts/build.sh
# does (the same cache).
. "$here/scripts/ccache-env.sh"
compile_with=$POMI_CCACHE

mkdir -p "$build"
status=0
for target in $targets; do
    bin="$build/fuzz_$target"
    # What each target links besides its own file, its extra flags and libraries.
    extra_cflags=
    extra_libs=
    case $target in
        card_frames | seeid | cti)
            sources="$here/src/devices/DeviceFrames.cpp"
            ;;
        ini)
            sources="$here/src/store/IniFile.cpp"
            ;;
        address)
            # AddressSearch.cpp also holds the fetch: its meta-object, Qt
            # Network and the two small settings/network helpers it calls.
            "$moc" $defines -I"$here/src" "$here/src/office/AddressSearch.h" -o "$build/moc_AddressSearch.cpp"
            sources="$here/src/office/AddressSearch.cpp $build/moc_AddressSearch.cpp
                $here/src/store/InstallSettings.cpp $here/src/store/IniFile.cpp $here/src/store/NetLookup.cpp"
            extra_cflags=$net_cflags
            extra_libs=$net_libs
            ;;
    esac
    echo "== fuzz_$target: building"
    objects="$build/obj-$target"
    mkdir -p "$objects"
    linked=
    for source in "$here/tests/fuzz/fuzz_$target.cpp" $sources; do
        object="$objects/$(basename "$source" .cpp).o"
        # shellcheck disable=SC2086 # the flag lists are meant to split
        $compile_with "$cxx" $flags $defines $qt_cflags $extra_cflags -I"$here/src" -I"$here/tests/fuzz" \
            -c "$source" -o "$object"
        linked="$linked $object"
    done
    # shellcheck disable=SC2086
    "$cxx" $flags $linked $extra_libs $qt_libs -o "$bin"
done

# The targets run side by side, as many at a time as there are cores (each
# one is a single process), every one for its full time.
jobs=${POMI_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 1)}
run_target() {
    target=$1
    dict=$(echo "$target" | sed 's/_frames$//')
    # The longest input each target tries.
    case $target in
        ini | address) max_len=4096 ;;
        card_frames) max_len=10000 ;; # past the frame limit, to reach the drops
        *) max_len=512 ;;
    esac
    corpus="$build/corpus-$target"
    mkdir -p "$corpus"
    if ! "$build/fuzz_$target" "$corpus" -dict="$here/tests/fuzz/$dict.dict" -max_total_time="$seconds" \
            -rss_limit_mb=512 -max_len="$max_len" -timeout=10 -print_final_stats=1 \
            -artifact_prefix="$build/$target-" >"$build/fuzz_$target.log" 2>&1; then
        echo "== fuzz_$target: FAILED (see $build/fuzz_$target.log)" >&2
        tail -n 30 "$build/fuzz_$target.log" >&2
        return 1
    fi
    grep -E '^stat::number_of_executed_units|^Done' "$build/fuzz_$target.log" | sed "s/^/fuzz_$target: /" || true
    echo "== fuzz_$target: ok"
}
running=0
pids=
for target in $targets; do
    echo "== fuzz_$target: running ${seconds}s"
    run_target "$target" &
    pids="$pids $!"
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        for pid in $pids; do
            wait "$pid" || status=1
        done
        pids=
        running=0
    fi
done
for pid in $pids; do
    wait "$pid" || status=1
done
exit $status
