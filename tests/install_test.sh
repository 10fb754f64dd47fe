#!/bin/sh
# Installs the built game into a fresh prefix and checks what lands there: the
# program, the bundled puzzles, manual pages that render without warnings and
# name this version and the puzzles' folder, the desktop entry, and a launcher
# that starts the program in the puzzles' folder. With "strip" last, installs
# with --strip and checks that the program has lost its symbols.
#   install_test.sh <build folder> <source folder> <bindir> <datadir> <mandir> <version> [strip]
set -u
build=$1 source=$2 bindir=$3 datadir=$4 mandir=$5 version=$6 strip=${7:-}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix with blank"

if ! cmake --install "$build" --prefix "$prefix" ${strip:+--strip} >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    fail "cmake --install failed"
    exit 1
fi

program="$prefix/$bindir/lexibox"
launcher="$prefix/$bindir/lexibox-bundled"
puzzles="$prefix/$datadir/lexibox/kestro.one"
page="$prefix/$mandir/man6/lexibox.6"
launcher_page="$prefix/$mandir/man6/lexibox-bundled.6"
desktop_entry="$prefix/share/applications/lexibox.desktop"

[ -x "$program" ] || fail "no program at $bindir/lexibox"
[ -x "$launcher" ] || fail "no launcher at $bindir/lexibox-bundled"
cmp -s "$puzzles" "$source/data/kestro.one" || fail "$datadir/lexibox/kestro.one is not the bundled puzzle file"
[ -f "$page" ] || fail "no manual page at $mandir/man6/lexibox.6"
[ -f "$launcher_page" ] || fail "no manual page at $mandir/man6/lexibox-bundled.6"
grep -qx 'Terminal=true' "$desktop_entry" 2>/dev/null || fail "no desktop entry with Terminal=true at share/applications"
grep -qx 'Exec=lexibox-bundled' "$desktop_entry" 2>/dev/null || fail "the desktop entry does not start lexibox-bundled"
[ -f "$prefix/share/icons/hicolor/scalable/apps/lexibox.svg" ] || fail "no icon for the desktop entry at share/icons"
if [ -n "$strip" ]; then
    sections=$(readelf -S -W "$program" 2>&1)
    case $sections in
        *" .symtab "* | *" .debug_info "*) fail "the installed program keeps its symbols after --strip" ;;
    esac
fi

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
    # The page is filled in at install time; nothing of its template is left.
    printf '%s\n' "$rendered" | grep -qF "LEXIBOX $version" || fail "the manual page does not name version $version"
    printf '%s\n' "$rendered" | grep -qF "$prefix/$datadir/lexibox/kestro.one" ||
        fail "the manual page's FILES does not name $prefix/$datadir/lexibox/kestro.one"
    ! grep -q '@[A-Z_]*@' "$page" || fail "the manual page keeps a template name: $(grep -o '@[A-Z_]*@' "$page")"
    # The launcher's page is the game's, through man's .so request.
    launcher_rendered=$(cd "$prefix/$mandir" && MANWIDTH=80 man -l "man6/lexibox-bundled.6" 2>&1)
    [ "$launcher_rendered" = "$rendered" ] || fail "man lexibox-bundled does not show the game's page: $launcher_rendered"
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
    *"kestro.one: "*" puzzles in "*" categories; 0 problems, "*) ;;
    *) fail "lexibox-bundled --check finds problems: $check_text" ;;
esac
# Of the notes, only the hints' words may be told.
others=$(printf '%s\n' "$check_text" | grep -v -e '^kestro\.one:[0-9]*: note: hint holds ' -e '^kestro\.one: [0-9]* puzzles in ')
[ -z "$others" ] || fail "lexibox-bundled --check notes more than hints' words: $others"
# The manual page names the collection's size as the check counts it.
size=$(printf '%s\n' "$check_text" | sed -n 's/^kestro\.one: \([0-9]* puzzles in [0-9]* categories\);.*/\1/p')
grep -qF "the bundled collection of $size." "$page" ||
    fail "the manual page does not say \"the bundled collection of $size\": $(grep -F 'bundled collection' "$page")"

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
