#!/bin/sh
# Compares what the check program prints when built against SDL's headers with
# what it prints when built against the game's stand-ins.
#   sdl_declarations_test.sh <check built on SDL's headers> <check built on the stand-ins>
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$1" >"$work/system" || { echo "FAIL: $1 failed" >&2; exit 1; }
"$2" >"$work/bundled" || { echo "FAIL: $2 failed" >&2; exit 1; }
if ! diff -u "$work/system" "$work/bundled" >"$work/difference"; then
    echo "FAIL: the stand-in SDL declarations differ from SDL's (- SDL's, + the stand-ins):" >&2
    cat "$work/difference" >&2
    exit 1
fi
echo "the stand-in SDL declarations match SDL's"
