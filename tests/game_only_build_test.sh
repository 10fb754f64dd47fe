#!/bin/sh
# Configures and builds the game from a clean folder as a machine without the
# tests' packages and without SDL's or libpulse's headers would (GoogleTest
# hidden from CMake, SDL's and libpulse's declarations from the game's own),
# checks that no test was built and that no header of SDL's or libpulse's own
# was read, then installs it stripped and checks the installation.
#   game_only_build_test.sh <source folder> <version>
set -u
source=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build="$work/build"

if ! cmake -S "$source" -B "$build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DLEXIBOX_SDL_HEADERS=bundled \
        -DLEXIBOX_PULSE_HEADERS=bundled >"$work/configure.log" 2>&1; then
    cat "$work/configure.log" >&2
    echo "FAIL: configuring the game alone failed" >&2
    exit 1
fi
if ! grep -q '^BUILD_TESTING:BOOL=OFF$' "$build/CMakeCache.txt"; then
    echo "FAIL: without GoogleTest the tests are not switched off:" >&2
    grep '^BUILD_TESTING' "$build/CMakeCache.txt" >&2
    exit 1
fi
if ! cmake --build "$build" -j 4 >"$work/build.log" 2>&1; then
    tail -n 40 "$work/build.log" >&2
    echo "FAIL: building the game alone failed" >&2
    exit 1
fi
if [ -e "$build/tests" ]; then
    echo "FAIL: the tests were built though they are off" >&2
    exit 1
fi
# The compiler's dependency lists name every header each object was built
# from: of SDL's and libpulse's, only the game's stand-ins may be among them.
find "$build" -name '*.o.d' -exec cat {} + >"$work/headers"
if [ ! -s "$work/headers" ]; then
    echo "FAIL: the build left no dependency lists to check the headers it read" >&2
    exit 1
fi
grep -oE '[^ /]+/(pulse/[^ /]+|SDL[^ /]*)\.h' "$work/headers" | sort -u |
    grep -vxE 'pulse_declarations/pulse/pulseaudio\.h|sdl2_declarations/SDL\.h' >"$work/foreign"
if [ -s "$work/foreign" ]; then
    cat "$work/foreign" >&2
    echo "FAIL: the game was built on the headers above rather than its own declarations" >&2
    exit 1
fi
sh "$source/tests/install_test.sh" "$build" "$source" bin share share/man "$version" strip
