#!/usr/bin/env bash
# Builds the Debian package with scripts/package (the tests run inside the
# build, unless DEB_BUILD_OPTIONS says nocheck), then checks that lintian
# reports nothing at warning level or above, that the files are where Debian
# puts games, that the package recommends the sound library the game opens at
# run time, and that the source tree gained no file git would see.
#   package_test.sh <source folder>
set -u
source=$1
for tool in dpkg-buildpackage lintian dh; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed (scripts/setup --need package)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status_before=$(git -C "$source" status --porcelain 2>/dev/null)
if ! "$source/scripts/package" "$work/out" >"$work/package.log" 2>&1; then
    tail -n 60 "$work/package.log" >&2
    echo "FAIL: scripts/package failed" >&2
    exit 1
fi

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

deb=$(ls "$work/out"/lexibox_*.deb)
if grep -E '^[EW]: ' "$work/out/lintian.log" >&2; then
    fail "lintian reports the errors or warnings above"
fi

# The tests ran inside the package build, or were left out on purpose.
case " ${DEB_BUILD_OPTIONS:-} " in
    *" nocheck "*) ;;
    *) grep -q '100% tests passed' "$work/package.log" || fail "the package build did not run the tests" ;;
esac

dpkg -c "$deb" | awk '{ print $1 "\t" $6 }' >"$work/contents"
expect() {
    # <type> <path>: d, - or l, then the path as dpkg -c prints it.
    grep -qx -- "$1[^	]*	$2" "$work/contents" || fail "the package has no ${3:-file} $2"
}
expect -rwxr-xr-x ./usr/games/lexibox program
expect -rwxr-xr-x ./usr/games/lexibox-bundled program
expect -rw-r--r-- ./usr/share/games/lexibox/kestro.one
expect -rw-r--r-- ./usr/share/man/man6/lexibox.6.gz
expect '[-l]' ./usr/share/man/man6/lexibox-bundled.6.gz
expect -rw-r--r-- ./usr/share/applications/lexibox.desktop
expect -rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/lexibox.svg
expect -rw-r--r-- ./usr/share/doc/lexibox/copyright
# Nothing outside the places a game's files go.
unexpected=$(awk -F '\t' '
    $2 == "./" || $2 == "./usr/" || $2 == "./usr/share/" { next }
    $2 ~ /^\.\/usr\/(games|share\/(games|man|applications|doc|icons))\// { next }
    { print $2 }' "$work/contents")
[ -z "$unexpected" ] || fail "the package holds files outside a game's places: $unexpected"

# The installed program comes from this build, and the launcher points at
# the Debian folders.
unpacked="$work/unpacked"
dpkg-deb -x "$deb" "$unpacked"
grep -q "^data_folder='/usr/share/games/lexibox'$" "$unpacked/usr/games/lexibox-bundled" ||
    fail "lexibox-bundled does not start the game in /usr/share/games/lexibox"
grep -q "^program='/usr/games/lexibox'$" "$unpacked/usr/games/lexibox-bundled" ||
    fail "lexibox-bundled does not start /usr/games/lexibox"
zcat "$unpacked/usr/share/man/man6/lexibox.6.gz" | grep -qF '/usr/share/games/lexibox/kestro.one' ||
    fail "the manual page does not name /usr/share/games/lexibox/kestro.one"
readelf -S -W "$unpacked/usr/games/lexibox" | grep -qE ' \.(symtab|debug_info) ' && fail "the packaged program is not stripped"

# The sound library is opened at run time, so no automatic dependency names it.
dpkg-deb -f "$deb" Recommends Depends | grep -q 'libpulse0' || fail "the package does not declare libpulse0"
version=$(dpkg-deb -f "$deb" Version)
project_version=$(sed -nE 's/^project\(lexibox VERSION ([0-9.]+).*/\1/p' "$source/CMakeLists.txt")
[ "${version%%-*}" = "$project_version" ] || fail "the package's version $version is not the game's $project_version"
grep -q "^## $project_version " "$source/CHANGELOG.md" || fail "CHANGELOG.md has no entry for $project_version"

[ "$(git -C "$source" status --porcelain 2>/dev/null)" = "$status_before" ] ||
    fail "building the package changed the source tree: $(git -C "$source" status --porcelain)"

[ "$failures" -eq 0 ] || exit 1
echo "built $(basename "$deb"): lintian clean, files where Debian puts games"
