#!/usr/bin/env bash
# Builds the libraries the web build links, once, from Debian's own source packages, with
# emscripten, into a prefix in the cache. Emscripten's ports cannot be used: they download and
# Debian freezes their cache. A library is rebuilt only when its stamp is missing.
set -euo pipefail
: "${WEB_CACHE:?}" "${JOBS:=6}"
SRC=$WEB_CACHE/src; BLD=$WEB_CACHE/build; P=$WEB_CACHE/prefix
mkdir -p "$SRC" "$BLD" "$P/lib" "$P/include"
export NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch
export PKG_CONFIG_PATH=$P/lib/pkgconfig PKG_CONFIG_LIBDIR=$P/lib/pkgconfig CFLAGS=-O2 CXXFLAGS=-O2
# emcmake's own emulator flag makes Node 20 exit 9, which every try_run then reports as a size.
CM=(-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P"
    -DCMAKE_FIND_ROOT_PATH="$P" -DCMAKE_PREFIX_PATH="$P" -DBUILD_SHARED_LIBS=OFF)
PKGS=(libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer freetype harfbuzz libpng1.6 zlib libjpeg-turbo
      libogg libvorbis libwebp sqlite3 tinyxml2 libtomcrypt)

log() { echo "web: $*"; }
# Runs a step with its output in a log; on failure shows the log's end and stops.
fail() { tail -40 "$1" >&2; echo "web: failed, see $1" >&2; exit 1; }
logged() {
  local logf=$1; shift
  "$@" >>"$logf" 2>&1 || fail "$logf"
}
stamp() { [ -e "$P/.built-$1" ]; }
done_() { touch "$P/.built-$1"; }

fetch_sources() {
  local p missing=()
  for p in "${PKGS[@]}"; do compgen -G "$SRC/${p}_*.dsc" >/dev/null || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "fetching Debian source packages into $SRC: ${missing[*]}"
  (cd "$SRC" && for p in "${missing[@]}"; do
    apt-get source -qq --download-only "$p" 2>&1 >/dev/null | { grep -v 'unsandboxed as root' || true; } >&2
  done)
}

# The source tree of package $1, extracted with Debian's patches; prints its path.
tree() {
  local dsc dir
  dsc=$(ls "$SRC"/"$1"_*.dsc | head -1)
  dir=$BLD/src-$1
  if [ ! -d "$dir" ]; then
    rm -rf "$dir.tmp" && dpkg-source -q --no-check -x "$dsc" "$dir.tmp" >/dev/null 2>&1 && mv "$dir.tmp" "$dir"
  fi
  echo "$dir"
}

cmake_lib() {  # name package [options...]
  local name=$1 pkg=$2; shift 2
  stamp "$name" && return 0
  local t0=$SECONDS s; s=$(tree "$pkg")
  log "building $name"
  rm -rf "$BLD/$name"
  : >"$BLD/$name.log"
  logged "$BLD/$name.log" emcmake cmake -S "$s" -B "$BLD/$name" "${CM[@]}" "$@"
  logged "$BLD/$name.log" cmake --build "$BLD/$name" -j"$JOBS"
  logged "$BLD/$name.log" cmake --install "$BLD/$name"
  done_ "$name"; log "built $name in $((SECONDS - t0)) s"
}

zlib_lib() {
  stamp zlib && return 0
  local t0=$SECONDS s; s=$(tree zlib); log "building zlib"
  rm -rf "$BLD/zlib" && cp -r "$s" "$BLD/zlib"
  : >"$BLD/zlib.log"
  logged "$BLD/zlib.log" sh -c 'cd "$1" && emconfigure ./configure --static --prefix="$2" && emmake make -j"$3" libz.a &&
    emmake make install' - "$BLD/zlib" "$P" "$JOBS"
  done_ zlib; log "built zlib in $((SECONDS - t0)) s"
}

# Debian ships SQLite's source tree; the amalgamation is generated natively (tclsh), then cross-compiled.
sqlite_lib() {
  stamp sqlite && return 0
  local t0=$SECONDS s; s=$(tree sqlite3); log "building sqlite"
  rm -rf "$BLD/sqlite" && mkdir -p "$BLD/sqlite"
  (cd "$BLD/sqlite" && env -u CFLAGS -u CXXFLAGS -u PKG_CONFIG_PATH -u PKG_CONFIG_LIBDIR "$s/configure" --disable-tcl &&
   make -j"$JOBS" sqlite3.c &&
   emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -c sqlite3.c -o sqlite3.o &&
   emar rcs "$P/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$P/include/") >"$BLD/sqlite.log" 2>&1 || fail "$BLD/sqlite.log"
  done_ sqlite; log "built sqlite in $((SECONDS - t0)) s"
}

# Only SHA-1 and Base64 are called; a static library links only the objects they need.
tomcrypt_lib() {
  stamp tomcrypt && return 0
  local t0=$SECONDS s; s=$(tree libtomcrypt); log "building libtomcrypt"
  rm -rf "$BLD/tomcrypt" && cp -r "$s" "$BLD/tomcrypt"
  (cd "$BLD/tomcrypt" &&
   emmake make -j"$JOBS" CC=emcc AR=emar RANLIB=emranlib CFLAGS="-O2 -DLTC_NO_ASM" library &&
   cp libtomcrypt.a "$P/lib/" && cp src/headers/tomcrypt*.h "$P/include/") >"$BLD/tomcrypt.log" 2>&1 || fail "$BLD/tomcrypt.log"
  done_ tomcrypt; log "built libtomcrypt in $((SECONDS - t0)) s"
}

sdl2() {
  cmake_lib sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF
}

others() {
  zlib_lib
  cmake_lib libpng libpng1.6 -DPNG_SHARED=OFF -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$P"
  cmake_lib libjpeg libjpeg-turbo -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
  # FreeType must use libz.a: with its own inflate the link sees duplicate symbols.
  cmake_lib freetype freetype -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$P" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake_lib harfbuzz harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF
  cmake_lib libogg libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
  cmake_lib libvorbis libvorbis -DBUILD_TESTING=OFF
  cmake_lib libwebp libwebp -DWEBP_USE_THREAD=OFF -DWEBP_ENABLE_SIMD=OFF -DWEBP_BUILD_ANIM_UTILS=OFF \
    -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
    -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF
  cmake_lib tinyxml2 tinyxml2 -Dtinyxml2_BUILD_TESTING=OFF -DBUILD_TESTING=OFF
  sqlite_lib
  tomcrypt_lib
}

fetch_sources
t0=$SECONDS
# SDL2's configure checks run one at a time; the other libraries build beside them.
sdl2 & sdl_pid=$!
others
wait "$sdl_pid"
cmake_lib sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
cmake_lib sdl2_image libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF
cmake_lib sdl2_mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_SAMPLES=OFF
if [ ! -d "$P/include/nlohmann" ]; then
  # Header only; copied so that the web build never puts the host's /usr/include on its path.
  cp -r /usr/include/nlohmann "$P/include/"
fi
touch "$P/.complete"  # scripts/test runs the web test only when this is here
[ $((SECONDS - t0)) -gt 1 ] && log "libraries ready in $P ($((SECONDS - t0)) s)"
exit 0
