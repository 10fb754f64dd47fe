#!/usr/bin/env bash
# Runs scripts/setup --install-only against stand-ins for dpkg-query, apt-get,
# id and sudo, and checks who installs what: root through apt-get itself, a
# user through a sudo that works, and a user without a usable sudo gets one
# line naming the apt-get command and nothing is installed.
#   setup_test.sh <source folder>
set -u
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-ins log their calls to $work/calls. dpkg-query reports the
# packages named in $INSTALLED as installed and no other.
bin="$work/bin"
mkdir "$bin"
for tool in bash dirname grep nproc cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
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
chmod +x "$bin"/*
game=$(bash "$source/scripts/setup" --list game | tr '\n' ' ')
game=${game% }
sound=$(bash "$source/scripts/setup" --list sound | tr '\n' ' ')

failures=0
# The sound library is marked installed (SOUND) wherever a case is not about
# it, since whether it is wanted depends on this machine's sound devices.
# name | user id | sudo (works, refuses, none) | installed | arguments | environment | expected calls | expected message
while IFS='|' read -r name user_id sudo installed arguments environment expected_calls expected_message; do
    [ -n "$name" ] || continue
    installed=${installed//GAME/$game}
    installed=${installed//SOUND/$sound}
    expected_calls=${expected_calls//GAME/$game}
    expected_message=${expected_message//GAME/$game}
    rm -f "$work/calls"
    touch "$work/calls"
    if [ "$sudo" = none ]; then rm -f "$bin/sudo.off"; mv "$bin/sudo" "$bin/sudo.off"; fi
    message=$(env -i PATH="$bin" CALLS="$work/calls" USER_ID="$user_id" SUDO="$sudo" INSTALLED="$installed" \
                  $environment bash "$source/scripts/setup" --install-only $arguments </dev/null 2>&1 >/dev/null)
    status=$?
    if [ "$sudo" = none ]; then mv "$bin/sudo.off" "$bin/sudo"; fi
    calls=$(grep -v ': apt-get update' "$work/calls")
    if [ "$calls" != "$expected_calls" ]; then
        echo "FAIL: $name: apt-get calls were [$calls], expected [$expected_calls]" >&2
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
root installs what is missing|0|none|g++ cmake SOUND|||root: apt-get install -y -qq --no-install-recommends make pkg-config libncurses-dev wamerican|
nothing is missing|1000|none|GAME SOUND||||
user with a working sudo|1000|works|g++ cmake make pkg-config SOUND|||sudo: apt-get install -y -qq --no-install-recommends libncurses-dev wamerican|
user without sudo|1000|none|cmake SOUND||||As root, first run: apt-get install --no-install-recommends g++ make pkg-config libncurses-dev wamerican
user refused by sudo|1000|refuses|g++ cmake make pkg-config SOUND||||As root, first run: apt-get install --no-install-recommends libncurses-dev wamerican
tests asked for in the cmake arguments|0|none|GAME SOUND tmux|build -DBUILD_TESTING=ON||root: apt-get install -y -qq --no-install-recommends libgtest-dev libgmock-dev googletest libvterm-dev libsdl2-dev libpulse-dev man-db pulseaudio pulseaudio-utils ncurses-term xvfb xterm xdotool x11-utils imagemagick fontconfig fonts-dejavu-core fonts-liberation fonts-noto-mono|
the sound library where a sound output can exist|0|none|GAME||SDL_AUDIODRIVER=disk|root: apt-get install -y -qq --no-install-recommends libpulse0|
CASES
[ "$failures" -eq 0 ] || exit 1
echo "scripts/setup installs as root, through a usable sudo, or names the command"
