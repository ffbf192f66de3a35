#!/bin/sh
# Builds the libraries of the Windows build (x86_64-w64-mingw32, posix
# threads, static) from Debian's sources into one prefix, and prints that
# prefix as the last line of its output (everything else goes to stderr):
#
#   PREFIX=$(tools/windows/build-deps.sh)
#   cmake -S . -B build/windows \
#       -DCMAKE_TOOLCHAIN_FILE=$PWD/cmake/toolchain-mingw64.cmake \
#       -DNORVANE_WINDOWS_PREFIX="$PREFIX"
#
# It installs the packages it needs (tools/install-deps.sh windows-libs) and
# adds a deb-src entry for the release, made from the machine's own Debian
# entry, when apt knows no sources yet.
#
# The prefix is kept in ${NORVANE_CACHE:-$XDG_CACHE_HOME/norvane}/windows-deps
# under a key made of the source package versions, the MinGW packages, this
# script and the toolchain files, so it is built once per machine and found
# again in seconds. It is built beside its final place and renamed when
# complete: an interrupted run never leaves a prefix that looks built.
#
# What is in it, each a static library: GLFW 3, GLEW, SDL2, SDL2_mixer (Ogg
# Vorbis by its own stb_vorbis, and WAVE; no other format), libpng,
# libjpeg-turbo (no SIMD), minizip, GoogleTest with GoogleMock, and zlib
# copied from Debian's MinGW package (Debian's zlib source cannot build zlib
# itself for Windows: its resource file is stripped; only its contrib/minizip
# is used).
#
# Environment: NORVANE_CACHE (see above), NORVANE_JOBS (parallel compiles,
# 4 by default), NORVANE_DEBIAN_SUITE (the release whose sources are built,
# this machine's release by default).
set -eu

# The script is one compound command, read whole before it runs: editing the
# file (or checking out another version) during a build cannot change what
# that build does.
{

# Everything but the prefix goes to stderr; the prefix is printed on fd 3.
exec 3>&1 1>&2

HERE=$(cd "$(dirname "$0")" && pwd)
SCRIPT=$HERE/$(basename "$0")
ROOT=$(cd "$HERE/../.." && pwd)
TOOLCHAIN=$ROOT/cmake/toolchain-mingw64.cmake
TRIPLE=x86_64-w64-mingw32
SYSROOT=/usr/$TRIPLE
JOBS=${NORVANE_JOBS:-4}
CACHE=${NORVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/norvane}/windows-deps
SOURCES="glfw3 glew libsdl2 libsdl2-mixer libpng1.6 libjpeg-turbo zlib googletest"
SRC_LIST=/etc/apt/sources.list.d/norvane-deb-src.sources
SRC_ONE_LINE=/etc/apt/sources.list.d/norvane-deb-src.list
COUNT=$(echo "$SOURCES" | wc -w)

log() { echo "build-deps: $*"; }
die() {
    log "$*"
    exit 1
}

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

SUITE=${NORVANE_DEBIAN_SUITE:-}
if [ -z "$SUITE" ]; then
    # shellcheck disable=SC1091
    SUITE=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$SUITE" ] || die "cannot tell the Debian release; set NORVANE_DEBIAN_SUITE"
fi

"$ROOT/tools/install-deps.sh" windows-libs

# The deb-src entry for $SUITE, made from the machine's own Debian entry
# (deb822 .sources files, or else one-line entries), so the sources come
# from the mirror the binaries come from.
derive_sources() {
    deb822=""
    for f in /etc/apt/sources.list.d/*.sources; do
        if [ -f "$f" ] && [ "$f" != "$SRC_LIST" ]; then
            deb822="$deb822 $f"
        fi
    done
    # shellcheck disable=SC2086
    entry=$([ -z "$deb822" ] || awk -v suite="$SUITE" '
        function flush() {
            if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") &&
                !(uris in done)) {
                done[uris] = 1
                printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n",
                    uris, suite, comps
                if (signed != "") printf "Signed-By: %s\n", signed
                printf "\n"
            }
            types = uris = suites = comps = signed = ""; key = ""
        }
        FNR == 1 { flush() }
        /^[ \t]*$/ { flush(); next }
        /^#/ { next }
        /^[ \t]/ { if (key == "Signed-By") signed = signed "\n" $0; next }
        {
            key = $1; sub(/:$/, "", key)
            val = $0; sub(/^[^:]*:[ \t]*/, "", val)
            if (key == "Types") types = val
            else if (key == "URIs") uris = val
            else if (key == "Suites") suites = val
            else if (key == "Components") comps = val
            else if (key == "Signed-By") signed = val
        }
        END { flush() }' $deb822)
    if [ -n "$entry" ]; then
        printf '%s\n' "$entry"
        return
    fi
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        if [ -f "$f" ] && [ "$f" != "$SRC_ONE_LINE" ]; then
            cat "$f"
        fi
    done | awk -v suite="$SUITE" '
        $1 == "deb" {
            i = 2
            opts = ""
            if ($2 ~ /^\[/) { while ($i !~ /\]$/) opts = opts " " $(i++); opts = opts " " $(i++) }
            if ($(i + 1) == suite && !($i in done)) {
                done[$i] = 1
                comps = ""
                for (j = i + 2; j <= NF; j++) comps = comps " " $j
                print "deb-src" opts " " $i " " suite comps
            }
        }'
}

# The packages as apt-get source takes them: from the release itself, not
# its security updates.
PKGS=$(for p in $SOURCES; do echo "$p/$SUITE"; done)

# 'url' name size hash of every .dsc to be built, one a line; empty when
# the sources are not known to apt.
source_dscs() {
    # shellcheck disable=SC2086
    apt-get source --print-uris $PKGS 2>/dev/null | grep "\.dsc' " || true
}

DSCS=$(source_dscs)
if [ "$(printf '%s\n' "$DSCS" | grep -c .)" -ne "$COUNT" ]; then
    log "enabling Debian source packages for $SUITE"
    entry=$(derive_sources)
    [ -n "$entry" ] || die "no Debian entry for $SUITE found in /etc/apt to take the sources from"
    case $(echo "$entry" | head -1) in
    deb-src*) target=$SRC_ONE_LINE ;;
    *) target=$SRC_LIST ;;
    esac
    printf '%s\n' "$entry" | $SUDO tee "$target" >/dev/null
    $SUDO apt-get update -qq
    DSCS=$(source_dscs)
    [ "$(printf '%s\n' "$DSCS" | grep -c .)" -eq "$COUNT" ] ||
        die "apt cannot find the sources of all of: $SOURCES (for $SUITE)"
fi

KEY=$(
    {
        printf '%s\n' "$DSCS" | awk '{print $2, $4}'
        dpkg-query -W -f='${Package} ${Version}\n' libz-mingw-w64-dev \
            gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
        cat "$SCRIPT" "$TOOLCHAIN" "$ROOT/cmake/mingw64-static-libs.cmake"
    } | sha256sum | cut -c1-16
)
FINAL=$CACHE/$KEY

if [ -d "$FINAL" ]; then
    log "up to date: $FINAL"
    echo "$FINAL" >&3
    exit 0
fi

# One build at a time per cache: a second caller waits and then finds it.
mkdir -p "$CACHE"
exec 9>"$CACHE/.lock"
if ! flock -n 9; then
    log "another build of the Windows libraries is running; waiting for it"
    flock 9
fi
if [ -d "$FINAL" ]; then
    log "up to date: $FINAL"
    echo "$FINAL" >&3
    exit 0
fi

START=$(date +%s)
STAGE=$FINAL.tmp
WORK=$(mktemp -d "${TMPDIR:-/tmp}/norvane-windows-deps.XXXXXX")
# shellcheck disable=SC2317 # run by the trap
cleanup() {
    status=$?
    rm -rf "$STAGE"
    case $status in
    0) rm -rf "$WORK" ;;
    130)
        rm -rf "$WORK"
        log "stopped"
        ;;
    *) log "failed; the sources, build trees and logs are kept in $WORK" ;;
    esac
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
rm -rf "$STAGE"
mkdir -p "$STAGE/lib/pkgconfig" "$STAGE/include" "$WORK/src" "$WORK/build" "$WORK/logs"
log "building into $FINAL (sources, build trees and logs in $WORK)"

# Runs a step with its output in logs/NAME.log, showing the log's end when
# the step fails.
step() {
    name=$1
    shift
    if ! "$@" >>"$WORK/logs/$name.log" 2>&1; then
        tail -n 40 "$WORK/logs/$name.log"
        die "$name failed (log: $WORK/logs/$name.log)"
    fi
}

log "fetching the sources"
cd "$WORK/src"
# shellcheck disable=SC2086
step fetch apt-get source --download-only $PKGS
for dsc in $(printf '%s\n' "$DSCS" | awk '{print $2}'); do
    step fetch dpkg-source -x "$dsc" "${dsc%%_*}"
done

# Configures, builds (the target given, or all) and installs one CMake
# project into the prefix; the libraries installed before it are found there
# through the toolchain file.
cmake_lib() {
    name=$1
    src=$2
    target=$3
    shift 3
    log "building $name ($(($(date +%s) - START)) s)"
    step "$name" cmake -S "$src" -B "$WORK/build/$name" \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DNORVANE_WINDOWS_PREFIX="$STAGE" \
        -DCMAKE_INSTALL_PREFIX="$STAGE" \
        -DCMAKE_INSTALL_LIBDIR=lib \
        -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_SHARED_LIBS=OFF \
        "$@"
    step "$name" cmake --build "$WORK/build/$name" -j "$JOBS" --target "$target"
    step "$name" cmake --install "$WORK/build/$name"
}

# zlib: Debian's MinGW build, copied in so the prefix stands on its own and
# its pkg-config files (PKG_CONFIG_LIBDIR is the prefix only) resolve zlib.
# Only the static library: with the import library beside it a link can mix
# the two.
log "copying zlib"
cp "$SYSROOT/lib/libz.a" "$STAGE/lib/"
cp "$SYSROOT/include/zlib.h" "$SYSROOT/include/zconf.h" "$STAGE/include/"
ZLIB_VERSION=$(sed -n 's/^#define ZLIB_VERSION "\([^"]*\)".*/\1/p' "$STAGE/include/zlib.h")
cat >"$STAGE/lib/pkgconfig/zlib.pc" <<EOF
prefix=$STAGE
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: zlib
Description: zlib compression library
Version: $ZLIB_VERSION
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
EOF

# minizip: zlib's contrib/minizip, compiled as Debian builds libminizip,
# with the Win32 file functions added. Its pkg-config file requires zlib
# (rather than naming -lz) so a consumer links the one static libz.a.
log "building minizip"
MZ=$WORK/src/zlib/contrib/minizip
mkdir -p "$WORK/build/minizip" "$STAGE/include/minizip"
for f in ioapi unzip zip mztools iowin32; do
    step minizip $TRIPLE-gcc-posix -O2 -Wall -I"$STAGE/include" \
        -c "$MZ/$f.c" -o "$WORK/build/minizip/$f.o"
done
step minizip $TRIPLE-ar rcs "$STAGE/lib/libminizip.a" "$WORK/build/minizip"/*.o
for h in crypt ioapi iowin32 mztools unzip zip; do
    cp "$MZ/$h.h" "$STAGE/include/minizip/"
done
cat >"$STAGE/lib/pkgconfig/minizip.pc" <<EOF
prefix=$STAGE
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: minizip
Description: Minizip zip file manipulation library
Version: $ZLIB_VERSION
Requires: zlib
Libs: -L\${libdir} -lminizip
Cflags: -I\${includedir}/minizip -I\${includedir}
EOF

cmake_lib libpng "$WORK/src/libpng1.6" all \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF

# libjpeg-turbo's own GNUInstallDirs takes a relative libdir to be relative
# to the current folder, not to the prefix.
cmake_lib libjpeg-turbo "$WORK/src/libjpeg-turbo" all -DCMAKE_INSTALL_LIBDIR="$STAGE/lib" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF

cmake_lib glfw "$WORK/src/glfw3" all \
    -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF

# GLEW's CMake build always makes its DLL too: build only the static one.
cmake_lib glew "$WORK/src/glew/build/cmake" glew_s -DBUILD_UTILS=OFF

cmake_lib googletest "$WORK/src/googletest" all -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

cmake_lib sdl2 "$WORK/src/libsdl2" all \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON

cmake_lib sdl2-mixer "$WORK/src/libsdl2-mixer" all \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON

MIXER_CONFIG=$(find "$STAGE" -name SDL2_mixerConfig.cmake | head -1)
[ -n "$MIXER_CONFIG" ] || die "SDL2_mixer installed no SDL2_mixerConfig.cmake"
cat >>"$MIXER_CONFIG" <<'EOF'

# Added by norvane's tools/windows/build-deps.sh. The static library needs
# SDL2, but its exported target does not say so: a consumer linking SDL2
# before SDL2_mixer would be left with SDL's symbols unresolved. And a
# static-only build names its target SDL2_mixer::SDL2_mixer-static only: give
# it the shared build's name too, as SDL2Config.cmake does for SDL2::SDL2.
if(TARGET SDL2_mixer::SDL2_mixer-static)
    include(CMakeFindDependencyMacro)
    if(NOT TARGET SDL2::SDL2-static)
        find_dependency(SDL2 CONFIG)
    endif()
    get_target_property(_norvane_mixer_deps SDL2_mixer::SDL2_mixer-static
        INTERFACE_LINK_LIBRARIES)
    if(NOT "SDL2::SDL2-static" IN_LIST _norvane_mixer_deps)
        set_property(TARGET SDL2_mixer::SDL2_mixer-static APPEND PROPERTY
            INTERFACE_LINK_LIBRARIES SDL2::SDL2-static)
    endif()
    unset(_norvane_mixer_deps)
    if(NOT TARGET SDL2_mixer::SDL2_mixer)
        add_library(SDL2_mixer::SDL2_mixer INTERFACE IMPORTED)
        set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES
            INTERFACE_LINK_LIBRARIES SDL2_mixer::SDL2_mixer-static)
    endif()
endif()
EOF

# GLEW's static build needs GLEW_STATIC, which only its CMake target says,
# and it was built without GLU (GLEW_NO_GLU), which its .pc requires.
sed -i -e '/^Requires:/d' -e 's/^Cflags: \(.*\)/Cflags: -DGLEW_STATIC \1/' \
    -e 's/^Libs: \(.*\)/Libs: \1 -lopengl32/' "$STAGE/lib/pkgconfig/glew.pc"

# The documentation, manual pages and the libraries' command-line tools are
# of no use to a build.
rm -rf "$STAGE/share/doc" "$STAGE/share/man" "$STAGE/share/info" "$STAGE"/bin/*.exe

for lib in z minizip png16 jpeg glfw3 glew32 SDL2 SDL2main SDL2_mixer gtest gtest_main \
    gmock gmock_main; do
    [ -f "$STAGE/lib/lib$lib.a" ] || die "lib$lib.a was not installed into the prefix"
done

# The installed files name the staging folder: make them name the final one.
stage_re=$(printf '%s' "$STAGE" | sed 's/[].[\*^$|]/\\&/g')
grep -rlIF "$STAGE" "$STAGE" | while read -r f; do
    sed -i "s|$stage_re|$FINAL|g" "$f"
done
if grep -rlF "$STAGE" "$STAGE" >"$WORK/logs/stage-paths.txt"; then
    cat "$WORK/logs/stage-paths.txt"
    die "these files still name the staging folder $STAGE"
fi

mv "$STAGE" "$FINAL"
log "done in $(($(date +%s) - START)) s: $FINAL ($(du -sh "$FINAL" | cut -f1))"
echo "$FINAL" >&3
exit 0
}
