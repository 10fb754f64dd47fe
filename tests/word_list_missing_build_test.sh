#!/bin/sh
# Builds the game from a clean folder where the word list is missing, as on a
# machine without wamerican: the build goes on, says so, and packs an empty
# list, with which the computer player names letters by frequency.
#   word_list_missing_build_test.sh <source folder>
set -u
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build="$work/build"

if ! cmake -S "$source" -B "$build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DBUILD_TESTING=OFF \
        -DLEXIBOX_WORD_LIST="$work/no-such-list" >"$work/configure.log" 2>&1; then
    cat "$work/configure.log" >&2
    echo "FAIL: configuring without a word list failed" >&2
    exit 1
fi
if ! grep -q "No word list at $work/no-such-list" "$work/configure.log"; then
    cat "$work/configure.log" >&2
    echo "FAIL: the configuration did not say that the word list is missing" >&2
    exit 1
fi
if ! cmake --build "$build" --target lexibox -j 4 >"$work/build.log" 2>&1; then
    tail -n 40 "$work/build.log" >&2
    echo "FAIL: building the game without a word list failed" >&2
    exit 1
fi
if ! grep -q 'return {kPacked, 0}; }' "$build/generated/packed_words.cpp"; then
    echo "FAIL: the packed list is not empty:" >&2
    tail -n 3 "$build/generated/packed_words.cpp" >&2
    exit 1
fi
if ! "$build/lexibox" --help | grep -q -- '--computer'; then
    echo "FAIL: the game built without a word list does not run" >&2
    exit 1
fi
echo "the game builds without a word list, and packs an empty one"
