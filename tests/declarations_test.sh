#!/bin/sh
# Compares what a check program prints when built against a library's own
# headers with what it prints when built against the game's stand-ins.
#   declarations_test.sh <library> <check built on its headers> <check built on the stand-ins>
set -u
library=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$2" >"$work/system" || { echo "FAIL: $2 failed" >&2; exit 1; }
"$3" >"$work/bundled" || { echo "FAIL: $3 failed" >&2; exit 1; }
if ! diff -u "$work/system" "$work/bundled" >"$work/difference"; then
    echo "FAIL: the stand-in $library declarations differ from $library's (- $library's, + the stand-ins):" >&2
    cat "$work/difference" >&2
    exit 1
fi
echo "the stand-in $library declarations match $library's"
