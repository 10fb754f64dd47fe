#!/bin/sh
# Installs the built game into a fresh prefix and checks what lands there: the
# program, the bundled puzzles, a manual page that renders without warnings,
# and a launcher that starts the program in the puzzles' folder.
#   install_test.sh <build folder> <source folder> <bindir> <datadir> <mandir> <version>
set -u
build=$1 source=$2 bindir=$3 datadir=$4 mandir=$5 version=$6

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix with blank"

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    fail "cmake --install failed"
    exit 1
fi

program="$prefix/$bindir/lexibox"
launcher="$prefix/$bindir/lexibox-bundled"
puzzles="$prefix/$datadir/lexibox/kestro.one"
page="$prefix/$mandir/man6/lexibox.6"

[ -x "$program" ] || fail "no program at $bindir/lexibox"
[ -x "$launcher" ] || fail "no launcher at $bindir/lexibox-bundled"
cmp -s "$puzzles" "$source/data/kestro.one" || fail "$datadir/lexibox/kestro.one is not the bundled puzzle file"
cmp -s "$page" "$source/doc/lexibox.6" || fail "$mandir/man6/lexibox.6 is not the manual page"

# The page must render cleanly both ways a reader meets it. A fixed locale
# keeps the renderers from complaining about the one they were started in, and
# man's sandbox is left out for containers that forbid it.
export LC_ALL=C.UTF-8 MAN_DISABLE_SECCOMP=1
groff_warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$groff_warnings" ] || fail "groff warns about the manual page: $groff_warnings"
if command -v man >/dev/null 2>&1; then
    man_warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$man_warnings" ] || fail "man warns about the manual page: $man_warnings"
    rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
    for section in NAME SYNOPSIS DESCRIPTION KEYS "PUZZLE FILE" FILES "EXIT STATUS" "SEE ALSO"; do
        printf '%s\n' "$rendered" | grep -q "^$section\$" || fail "the manual page has no $section section"
    done
    width=$(printf '%s\n' "$rendered" | awk '{ if (length($0) > max) max = length($0) } END { print max + 0 }')
    [ "$width" -le 80 ] || fail "the manual page renders $width columns wide at MANWIDTH=80"
else
    fail "man is not installed"
fi

# The real program through the launcher, from a folder without puzzles.
mkdir "$work/elsewhere"
version_text=$(cd "$work/elsewhere" && "$launcher" --version </dev/null 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "lexibox-bundled --version exits with $status: $version_text"
case $version_text in
    *"$version"*) ;;
    *) fail "lexibox-bundled --version does not name version $version: $version_text" ;;
esac

# The installed puzzles, checked where the launcher starts the game.
check_text=$(cd "$work/elsewhere" && "$launcher" --check </dev/null 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "lexibox-bundled --check exits with $status: $check_text"
case $check_text in
    "kestro.one: "*"; 0 problems, 0 notes") ;;
    *) fail "lexibox-bundled --check finds more than nothing: $check_text" ;;
esac

# Where the launcher starts the program, and with what: a stand-in program
# that reports both takes the installed one's place.
cat >"$program" <<'EOF'
#!/bin/sh
pwd -P
for argument in "$@"; do echo "[$argument]"; done
EOF
chmod +x "$program"
report=$(cd "$work/elsewhere" && "$launcher" --help "two words" </dev/null 2>&1)
expected=$(cd "$prefix/$datadir/lexibox" && pwd -P; echo "[--help]"; echo "[two words]")
[ "$report" = "$expected" ] || fail "lexibox-bundled started: $report; expected: $expected"

# Without its puzzle folder the launcher says so and does not start the game.
mv "$prefix/$datadir/lexibox" "$work/moved"
report=$(cd "$work/elsewhere" && "$launcher" 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "lexibox-bundled without its puzzle folder exits with 0"
case $report in
    *"$prefix/$datadir/lexibox"*) ;;
    *) fail "lexibox-bundled without its puzzle folder does not name it: $report" ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo "installed and checked under a fresh prefix"
