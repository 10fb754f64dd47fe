#!/usr/bin/env bash
# Runs scripts/setup, and the scripts that install through it (scripts/package
# and scripts/web), against stand-ins for dpkg-query, apt-get, id, sudo and the
# package build, and checks who installs what: root through apt-get itself, a
# user through a sudo that works, and a user without a usable sudo gets one
# line naming the apt-get command and nothing is installed; that each script
# asks for the set it needs and no more; and that a set of no such name is an
# error.
#   setup_test.sh <source folder>
set -u
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The scripts in a tree of their own, whose debian/control is a small one
# with every kind of build dependency the scripts must read: a compatibility
# level, alternatives, versions, architectures and the tests' profile.
tree="$work/tree"
mkdir -p "$tree/scripts" "$tree/debian"
cp "$source/scripts/setup" "$source/scripts/package" "$source/scripts/web" "$tree/scripts/"
cat >"$tree/debian/control" <<'CONTROL'
Source: lexibox
Build-Depends: debhelper-compat (= 13),
               cmake,
               libsdl2-dev | libsdl2-compat-dev,
               libpulse-dev [linux-any],
               libvterm-dev (>= 0.3) <!nocheck>,
               xvfb <!nocheck>
Standards-Version: 4.6.2

Package: lexibox
Architecture: any
Depends: not-a-build-dependency
CONTROL

# The stand-ins log their calls to $work/calls. dpkg-query reports the
# packages named in $INSTALLED as installed and no other.
bin="$work/bin"
mkdir "$bin"
for tool in bash dirname grep nproc cat mktemp mkdir tar cp rm ls; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
cat >"$bin/dpkg-query" <<'STUB'
#!/bin/bash
package=${!#}
[[ " $INSTALLED " == *" $package "* ]] && printf 'install ok installed'
exit 0
STUB
cat >"$bin/apt-get" <<'STUB'
#!/bin/bash
echo "${SUDO_BY:-root}: apt-get $*" >>"$CALLS"
STUB
cat >"$bin/id" <<'STUB'
#!/bin/bash
echo "$USER_ID"
STUB
cat >"$bin/sudo" <<'STUB'
#!/bin/bash
# "works": runs the command; "refuses": as for a user not in the sudoers file.
if [ "$SUDO" = refuses ]; then echo "user is not in the sudoers file." >&2; exit 1; fi
[ "$1" = -n ] && [ "$2" = true ] && exit 0
SUDO_BY=sudo exec "$@"
STUB
# The package build: what it was asked for, and the files it leaves.
cat >"$bin/dpkg-buildpackage" <<'STUB'
#!/bin/bash
echo "dpkg-buildpackage $* with options [$DEB_BUILD_OPTIONS] profiles [${DEB_BUILD_PROFILES:-}]" >>"$CALLS"
for file in lexibox_1.0_amd64.deb lexibox_1.0_amd64.changes lexibox_1.0_amd64.buildinfo; do : >"../$file"; done
STUB
printf '#!/bin/bash\n' >"$bin/lintian"
chmod +x "$bin"/*
game=$(bash "$tree/scripts/setup" --list game | tr '\n' ' ')
game=${game% }
sound=$(bash "$tree/scripts/setup" --list sound | tr '\n' ' ')
tests=$(bash "$tree/scripts/setup" --list tests | tr '\n' ' ')
tests=${tests% }
sets="game sound tests fuzz package web web-tests"

failures=0
# The sound library is marked installed (SOUND) wherever a case is not about
# it, since whether it is wanted depends on this machine's sound devices.
# Calls are the apt-get and package-build calls in order, joined by "; ".
# name | script and arguments | user id | sudo (works, refuses, none) | installed | environment | expected calls | expected message
while IFS='|' read -r name command user_id sudo installed environment expected_calls expected_message; do
    [ -n "$name" ] || continue
    installed=${installed//GAME/$game}
    installed=${installed//SOUND/$sound}
    expected_calls=${expected_calls//GAME/$game}
    expected_calls=${expected_calls//TESTS/$tests}
    expected_calls=${expected_calls//NPROC/$(nproc)}
    expected_message=${expected_message//GAME/$game}
    expected_message=${expected_message//SETS/$sets}
    rm -f "$work/calls" "$tree/build-package"/*
    touch "$work/calls"
    if [ "$sudo" = none ]; then rm -f "$bin/sudo.off"; mv "$bin/sudo" "$bin/sudo.off"; fi
    read -r script arguments <<<"$command"
    # shellcheck disable=SC2086 # the arguments and environment are split on purpose
    message=$(cd "$tree" && env -i PATH="$bin" CALLS="$work/calls" USER_ID="$user_id" SUDO="$sudo" INSTALLED="$installed" \
                  $environment bash "$tree/scripts/$script" $arguments </dev/null 2>&1 >/dev/null)
    status=$?
    if [ "$sudo" = none ]; then mv "$bin/sudo.off" "$bin/sudo"; fi
    calls=$(grep -v ': apt-get update' "$work/calls" | sed -e ':a' -e 'N' -e '$!ba' -e 's/\n/; /g')
    if [ "$calls" != "$expected_calls" ]; then
        echo "FAIL: $name: the calls were [$calls], expected [$expected_calls]" >&2
        failures=$((failures + 1))
    fi
    if [ -n "$expected_message" ]; then
        if [ "$status" -eq 0 ] || [ "$(printf '%s\n' "$message" | grep -c .)" -ne 1 ] ||
           [ "${message##*$'\n'}" != "$expected_message" ]; then
            echo "FAIL: $name: exit $status and message [$message], expected one line [$expected_message]" >&2
            failures=$((failures + 1))
        fi
    elif [ "$status" -ne 0 ]; then
        echo "FAIL: $name: exit $status: $message" >&2
        failures=$((failures + 1))
    fi
done <<'CASES'
root installs what is missing|setup --install-only|0|none|g++ cmake SOUND||root: apt-get install -y -qq --no-install-recommends make pkg-config libncurses-dev wamerican|
nothing is missing|setup --install-only|1000|none|GAME SOUND|||
user with a working sudo|setup --install-only|1000|works|g++ cmake make pkg-config SOUND||sudo: apt-get install -y -qq --no-install-recommends libncurses-dev wamerican|
user without sudo|setup --install-only|1000|none|cmake SOUND|||As root, first run: apt-get install --no-install-recommends g++ make pkg-config libncurses-dev wamerican
user refused by sudo|setup --install-only|1000|refuses|g++ cmake make pkg-config SOUND|||As root, first run: apt-get install --no-install-recommends libncurses-dev wamerican
tests asked for in the cmake arguments|setup --install-only build -DBUILD_TESTING=ON|0|none|GAME SOUND||root: apt-get install -y -qq --no-install-recommends TESTS|
the sound library where a sound output can exist|setup --install-only|0|none|GAME|SDL_AUDIODRIVER=disk|root: apt-get install -y -qq --no-install-recommends libpulse0|
a set of no such name|setup --install-only --need tset|0|none|GAME SOUND|||scripts/setup: there is no set 'tset'; the sets are: SETS
a list of no such set|setup --list tset|0|none|GAME SOUND|||scripts/setup: there is no set 'tset'; the sets are: SETS
the page's build needs Emscripten alone|setup --install-only --need web|0|none|GAME SOUND||root: apt-get install -y -qq --no-install-recommends emscripten|
the browser tests need the browser and Debian's node|setup --install-only build -DLEXIBOX_WEB_TESTS=ON|0|none|GAME SOUND nodejs||root: apt-get install -y -qq --no-install-recommends emscripten chromium fonts-dejavu-core node-acorn node-cjs-module-lexer node-undici|
scripts/web asks for Emscripten alone|web|1000|none|GAME SOUND|||As root, first run: apt-get install --no-install-recommends emscripten
the package build needs its build dependencies, the tests' ones too|package|1000|none|GAME SOUND lintian|||As root, first run: apt-get install --no-install-recommends build-essential dpkg-dev debhelper libsdl2-dev libpulse-dev libvterm-dev xvfb
without the tests, the package build needs none of theirs|package|1000|none|GAME SOUND lintian|DEB_BUILD_OPTIONS=nocheck||As root, first run: apt-get install --no-install-recommends build-essential dpkg-dev debhelper libsdl2-dev libpulse-dev
root installs the package build's dependencies, then builds|package|0|none|GAME SOUND build-essential|DEB_BUILD_OPTIONS=parallel=2|root: apt-get install -y -qq --no-install-recommends dpkg-dev lintian debhelper libsdl2-dev libpulse-dev libvterm-dev xvfb; dpkg-buildpackage -us -uc -b with options [parallel=2] profiles []|
without the tests the package is built in the nocheck profile|package|0|none|GAME SOUND build-essential dpkg-dev lintian debhelper libsdl2-dev libpulse-dev|DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=cross|dpkg-buildpackage -us -uc -b with options [nocheck parallel=NPROC] profiles [cross nocheck]|
CASES
[ "$failures" -eq 0 ] || exit 1
echo "scripts/setup installs as root, through a usable sudo, or names the command, for each script what it needs"
