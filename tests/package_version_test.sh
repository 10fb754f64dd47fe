#!/usr/bin/env bash
# The version and its release day are set once, in CMakeLists.txt. The
# manual page is dated from there when installed; debian/changelog and
# CHANGELOG.md are written by hand, and their entries for the version must
# give the same version and the same day.
#   package_version_test.sh <source folder> <build folder>
set -u
source=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

version=$(sed -nE 's/^project\(lexibox VERSION ([0-9.]+).*/\1/p' "$source/CMakeLists.txt")
day=$(sed -nE 's/^set\(LEXIBOX_RELEASE_DATE ([0-9]{4}-[0-9]{2}-[0-9]{2})\)$/\1/p' "$source/CMakeLists.txt")
if [ -z "$version" ] || [ -z "$day" ]; then
    echo "FAIL: CMakeLists.txt gives no version ($version) or release day ($day)" >&2
    exit 1
fi

# The newest entry of debian/changelog: its version (without a Debian
# revision) on the first line, its day on its sign-off line.
debian_version=$(sed -nE '1s/^lexibox \(([^)]+)\).*/\1/p' "$source/debian/changelog")
debian_version=${debian_version%-*}
# The day as written there ("Thu, 24 Dec 2026 08:00:00 +0000"), in its own zone.
signed=$(sed -nE '/^ -- /{s/^ -- .*>  [A-Za-z]{3}, ([0-9]{1,2} [A-Za-z]{3} [0-9]{4}) .*$/\1/p;q}' "$source/debian/changelog")
debian_day=$(date -d "$signed" +%F 2>/dev/null)
# The installed page's title line.
cmake --install "$build" --prefix "$work/prefix" >/dev/null || { echo "FAIL: cmake --install failed" >&2; exit 1; }
title=$(head -n 1 "$work/prefix/share/man/man6/lexibox.6")

failures=0
# what | found | expected
while IFS='|' read -r what found expected; do
    [ -n "$what" ] || continue
    if [ "$found" != "$expected" ]; then
        echo "FAIL: $what is [$found], expected [$expected]" >&2
        failures=$((failures + 1))
    fi
done <<CASES
debian/changelog's newest version|$debian_version|$version
debian/changelog's newest entry's day|$debian_day|$day
CHANGELOG.md's entry for $version|$(grep -m 1 -E "^## $version( |$)" "$source/CHANGELOG.md")|## $version ($day)
the installed manual page's title line|$title|.TH LEXIBOX 6 $day "LEXIBOX $version" "Games"
CASES
[ "$failures" -eq 0 ] || exit 1
echo "version $version of $day, the same in debian/changelog, CHANGELOG.md and the manual page"
