#!/usr/bin/env bash
# Installs what the web build needs from Debian, and a source entry for the host's own archive
# so that the libraries' source packages can be fetched. Quiet when all is there.
set -euo pipefail
# sqlite3 makes the database image on the host, tclsh generates SQLite's amalgamation, the font is
# packed into the page from its Debian path, cut by fontTools; oggenc makes the page's sounds Ogg
# Vorbis; brotli compresses a site build.
packages=(emscripten node-acorn nodejs chromium dpkg-dev tcl nlohmann-json3-dev python3 make cmake sqlite3
          fonts-dejavu-core fonts-lohit-deva python3-fonttools vorbis-tools brotli)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
command -v node >/dev/null 2>&1 && missing=("${missing[@]/nodejs}")
src_list=/etc/apt/sources.list.d/tallyhop-web-src.sources
need_src=0
grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/ || need_src=1
missing=($(printf '%s\n' "${missing[@]}" | grep . || true))
[ ${#missing[@]} -eq 0 ] && [ $need_src -eq 0 ] && exit 0
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "web: needs root to install ${missing[*]} and a deb-src entry" >&2; exit 1; }
  SUDO=(sudo)
fi
if [ $need_src -eq 1 ]; then
  echo "web: adding source entries for the host's archive ($src_list)"
  if [ -e /etc/apt/sources.list.d/debian.sources ]; then
    # The security archive keeps sources only of its newest updates; the main archive has them all.
    awk -v RS= -v ORS='\n\n' '!/security/' /etc/apt/sources.list.d/debian.sources |
      sed 's/^Types:.*/Types: deb-src/' | "${SUDO[@]}" tee "$src_list" >/dev/null
  else
    grep '^deb ' /etc/apt/sources.list | grep -v security | sed 's/^deb /deb-src /' |
      "${SUDO[@]}" tee /etc/apt/sources.list.d/tallyhop-web-src.list >/dev/null
  fi
fi
"${SUDO[@]}" apt-get update -qq
[ ${#missing[@]} -eq 0 ] && exit 0
echo "web: installing ${missing[*]}"
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq \
  -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}" >/dev/null
