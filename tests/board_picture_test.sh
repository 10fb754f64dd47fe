#!/bin/sh
# Runs the board picture tool and checks the page it prints: 24 rows, the
# board's texts from the sample round, and box glyphs in UTF-8.
#   board_picture_test.sh <board_picture program>
set -u
picture=$(mktemp)
trap 'rm -f "$picture"' EXIT

if ! "$1" >"$picture"; then
    echo "FAIL: board_picture failed" >&2
    exit 1
fi

failures=0
expect_row() {
    if ! sed -n "$1p" "$picture" | grep -qF -- "$2"; then
        echo "FAIL: row $1 does not hold '$2':" >&2
        sed -n "$1p" "$picture" >&2
        failures=$((failures + 1))
    fi
}

rows=$(wc -l <"$picture")
if [ "$rows" -ne 24 ]; then
    echo "FAIL: $rows rows instead of 24" >&2
    failures=$((failures + 1))
fi
expect_row 1 "████████─═░ L E X I B O X ░═─████████"
expect_row 2 "██ Category: Landmarks"
expect_row 3 "██ Hint    : A fortress on the Thames"
expect_row 5 "╔═══════════════ Puzzle ═════════════════╗"
expect_row 6 "Round #: 2"
expect_row 7 "╚════════════════════════════════════════╝░░"
expect_row 7 "of: 5"
expect_row 11 "Player #1:  Margot"
expect_row 12 "Score    :     \$910"
expect_row 18 "Player #2:  Tobias"
expect_row 23 " Letters left : "
# The hidden letters as the terminal shows them, the small square.
expect_row 6 "T▪▪ TO▪▪▪ O▪ ▪ON▪ON"
[ "$failures" -eq 0 ] || cat "$picture" >&2
[ "$failures" -eq 0 ]
