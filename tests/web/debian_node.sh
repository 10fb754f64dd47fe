#!/usr/bin/env bash
# Makes <folder>/node run Debian's own Node.js, the one a player's Debian
# has, so the browser tests run on it whatever node this machine has. When
# the installed nodejs package is Debian's, <folder>/node runs it. Otherwise
# (a nodejs from another archive) Debian's newest nodejs and the libraries it
# needs that are not installed are downloaded from the Debian archive apt
# knows and unpacked into <folder>, never installed; the node there finds
# them through LD_LIBRARY_PATH.
#   debian_node.sh <folder>
set -euo pipefail
folder=$(mkdir -p "$1" && cd "$1" && pwd)
wrapper="$folder/node"

installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

# The versions of nodejs that Debian's own archives offer, newest first: the
# Packages files whose release line says o=Debian, then the versions of the
# version table that come from one of them.
debian_files=$(apt-cache policy | awk '
  /^ *-?[0-9]+ / { file = $0; sub(/^ *-?[0-9]+ /, "", file); next }
  /^ +release / && /(^|[ ,])o=Debian(,|$)/ { print file }')
debian_versions=$(apt-cache policy nodejs | DEBIAN_FILES=$debian_files awk '
  BEGIN { n = split(ENVIRON["DEBIAN_FILES"], list, "\n"); for (i = 1; i <= n; ++i) debian[list[i]] = 1 }
  /^ (\*\*\*|   ) [^ ]+ -?[0-9]+$/ { version = $(NF - 1); next }
  /^        -?[0-9]+ / { file = $0; sub(/^ *-?[0-9]+ /, "", file); if (version != "" && (file in debian) && !(version in seen)) { seen[version] = 1; print version } }')
if [ -z "$debian_versions" ]; then
  echo "debian_node: no Debian archive known to apt offers nodejs (apt-get update, or configure with -DLEXIBOX_WEB_NODE=<a node>)" >&2
  exit 1
fi
version=${debian_versions%%$'\n'*}
system_version=$(dpkg-query -W -f='${Version}' nodejs 2>/dev/null || true)

# Whole-input readers after the pipes here: a grep that stopped at its first
# match would leave dpkg a broken pipe, and pipefail would end the script.
if installed nodejs && [[ $'\n'$debian_versions$'\n' == *$'\n'"$system_version"$'\n'* ]]; then
  node=$(dpkg -L nodejs | awk '/^\/usr\/bin\/node(js)?$/ && !found { print; found = 1 }')
  cat >"$wrapper.new" <<WRAPPER
#!/bin/sh
# Debian's nodejs $system_version, as installed.
echo "node: \$($node --version), Debian's nodejs $system_version as installed ($node)" >&2
exec $node "\$@"
WRAPPER
  mv "$wrapper.new" "$wrapper" && chmod +x "$wrapper"
  rm -rf "$folder/root" "$folder/debs" "$folder/unpacked"
  exit 0
fi

# Already unpacked for this version.
if [ -x "$wrapper" ] && [ "$(cat "$folder/unpacked" 2>/dev/null)" = "$version" ]; then
  exit 0
fi

rm -rf "$folder/root" "$folder/debs" "$folder/unpacked" "$wrapper"
mkdir -p "$folder/debs"
# nodejs and, of what it depends on, what is not installed here. The
# JavaScript modules Debian's node loads at start are read from
# /usr/share/nodejs, where only installing puts them.
wanted=("nodejs=$version")
missing_modules=()
while read -r package; do
  case $package in '<'*|nodejs) continue ;; esac
  installed "$package" && continue
  if [[ $package == node-* ]]; then missing_modules+=("$package"); continue; fi
  # Debian's node and its library are one source at one version.
  if apt-cache show "$package=$version" >/dev/null 2>&1; then wanted+=("$package=$version"); else wanted+=("$package"); fi
done < <(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
           --no-enhances "nodejs=$version" | grep -v '^ ')
if [ ${#missing_modules[@]} -gt 0 ]; then
  echo "debian_node: Debian's node needs ${missing_modules[*]} installed (scripts/setup --need web-tests installs them)" >&2
  exit 1
fi
if ! (cd "$folder/debs" && apt-get download -q "${wanted[@]}" >"$folder/download.log" 2>&1); then
  cat "$folder/download.log" >&2
  echo "debian_node: could not download ${wanted[*]}" >&2
  exit 1
fi
for deb in "$folder"/debs/*.deb; do dpkg-deb -x "$deb" "$folder/root"; done
libraries=$(find "$folder/root" -name '*.so*' -printf '%h\n' | sort -u | tr '\n' ':')
cat >"$wrapper" <<WRAPPER
#!/bin/sh
# Debian's nodejs $version, unpacked here rather than installed.
export LD_LIBRARY_PATH="${libraries%:}\${LD_LIBRARY_PATH:+:\$LD_LIBRARY_PATH}"
echo "node: \$("$folder/root/usr/bin/node" --version), Debian's nodejs $version unpacked in $folder" >&2
exec "$folder/root/usr/bin/node" "\$@"
WRAPPER
chmod +x "$wrapper"
"$wrapper" -e 0 2>/dev/null || { echo "debian_node: the unpacked node does not start:" >&2; "$wrapper" -e 0; exit 1; }
echo "$version" >"$folder/unpacked"
