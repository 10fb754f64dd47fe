#!/usr/bin/env bash
# The tests run when the Debian package is built, so every package
# scripts/setup installs for them must be among debian/control's build
# dependencies, and the other way round for those marked <!nocheck>.
#   package_dependencies_test.sh <source folder>
set -u
source=$1
# One dependency a line, without versions, architectures or profiles; the
# profile kept after a tab.
build_depends=$(awk '
    /^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, ""); }
    on && /^[^ \t]/ && !/^Build-Depends:/ { on = 0 }
    on { print }
' "$source/debian/control" | tr ',' '\n' | sed -E 's/^[[:space:]]+//; s/[[:space:]]+$//' | grep -v '^$' |
    sed -E 's/[[:space:]]*\([^)]*\)//; s/[[:space:]]*\[[^]]*\]//; s/^([^ <]+)[[:space:]]*<([^>]*)>$/\1\t\2/')
nocheck=$(printf '%s\n' "$build_depends" | awk -F '\t' '$2 == "!nocheck" { print $1 }' | sort)
always=$(printf '%s\n' "$build_depends" | awk -F '\t' '$2 == "" { print $1 }' | sort)
for_tests=$(bash "$source/scripts/setup" --list tests | sort)

failures=0
for package in $for_tests; do
    printf '%s\n' "$nocheck" "$always" | grep -qx "$package" ||
        { echo "FAIL: scripts/setup installs $package for the tests, but debian/control does not build-depend on it" >&2
          failures=$((failures + 1)); }
done
for package in $nocheck; do
    printf '%s\n' "$for_tests" | grep -qx "$package" ||
        { echo "FAIL: debian/control needs $package for the tests, but scripts/setup does not install it" >&2
          failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] || exit 1
echo "the package's build dependencies for the tests match scripts/setup's"
