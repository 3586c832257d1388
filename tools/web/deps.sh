#!/bin/bash
# Builds the web build's libraries (zlib, Box2D, SDL2, SDL2_image,
# SDL2_mixer) with emcmake from Debian's source packages, and
# copies Debian's header-only nlohmann-json and CLI11 beside them, into a prefix
# outside the work tree. The prefix is named by the package versions, the
# compiler version and this script, so it is built once and then reused.
#
# Usage: tools/web/deps.sh          builds the prefix if missing; prints it
#                                   as the last line of standard output
# Environment: PULLSHOT_WEB_CACHE   folder of prefixes (~/.cache/pullshot-web)
#
# Emscripten's own SDL2 port downloads at link time, so it cannot be used.
set -euo pipefail
SELF="$(realpath "$0")"
cd "$(dirname "$SELF")/../.."
log() { echo "web deps: $*" >&2; }

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Debian's cache is frozen and complete; a cache of our own would be empty
# and emcc cannot fill it here.
unset EM_CACHE

# --- Debian packages --------------------------------------------------------
PKGS="emscripten cmake make dpkg-dev nlohmann-json3-dev libcli11-dev xz-utils"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  log "installing$missing"
  $SUDO apt-get install -y --no-install-recommends $missing >&2 || {
    $SUDO apt-get update >&2 && $SUDO apt-get install -y --no-install-recommends $missing >&2
  }
fi

# --- Source packages: need deb-src lines for the suites already in use -------
SOURCES="zlib box2d libsdl2 libsdl2-image libsdl2-mixer"
if [ -z "$(apt-cache showsrc --only-source libsdl2 2>/dev/null)" ]; then
  list=/etc/apt/sources.list.d/pullshot-deb-src.sources
  log "adding source lines in $list"
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] && [ "$f" != "$list" ] || continue
      # The same entries, with deb-src for deb; other stanzas are dropped.
      awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[^\n]*deb([ \n]|$)/ && /(^|\n)URIs:[^\n]*debian/ {
             sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
    done
  } | $SUDO tee "$list.tmp" >/dev/null
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' "$f"
  done | $SUDO tee -a "$list.tmp" >/dev/null
  $SUDO mv "$list.tmp" "$list"
  $SUDO apt-get update >&2
fi

# The versions of a source package that apt knows of, newest first.
src_versions() {
  local vs
  vs="$(apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -u)"
  [ -n "$vs" ] || { log "no source package $1 (is there a deb-src line?)"; exit 1; }
  # Insertion sort by Debian's version order (sort -V does not know epochs).
  local sorted=() v i
  for v in $vs; do
    i=0
    while [ $i -lt ${#sorted[@]} ] && dpkg --compare-versions "${sorted[$i]}" gt "$v"; do i=$((i + 1)); done
    sorted=("${sorted[@]:0:$i}" "$v" "${sorted[@]:$i}")
  done
  echo "${sorted[*]}"
}

# The key names every version apt offers: a mirror may lack the newest
# one's files, and the build then falls back to the next (VERSIONS in the
# prefix says which were built).
declare -A CANDIDATES VERSION
manifest="emcc $(emcc -dumpversion)"$'\n'
for s in $SOURCES; do
  CANDIDATES[$s]="$(src_versions "$s")"
  manifest+="$s ${CANDIDATES[$s]}"$'\n'
done
manifest+="nlohmann-json3-dev $(dpkg-query -W -f='${Version}' nlohmann-json3-dev)"$'\n'
manifest+="libcli11-dev $(dpkg-query -W -f='${Version}' libcli11-dev)"$'\n'
manifest+="recipe $(sha256sum "$SELF" | cut -c1-16)"$'\n'
key="$(printf %s "$manifest" | sha256sum | cut -c1-16)"
CACHE="${PULLSHOT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pullshot-web}"
PREFIX="$CACHE/$key"

if [ -f "$PREFIX/VERSIONS" ]; then
  echo "$PREFIX"
  exit 0
fi

# --- Build into a staging prefix, renamed into place when complete ----------
log "building $PREFIX"
mkdir -p "$CACHE"
WORK="$(mktemp -d "$CACHE/work.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
STAGE="$WORK/prefix"
mkdir -p "$STAGE"
JOBS="$(nproc)"
start=$(date +%s)

built=""
for s in $SOURCES; do
  for v in ${CANDIDATES[$s]}; do
    if (cd "$WORK" && apt-get source --download-only "$s=$v") >"$WORK/fetch.log" 2>&1; then
      VERSION[$s]="$v"
      break
    fi
    rm -f "$WORK/${s}_"*
  done
  [ -n "${VERSION[$s]:-}" ] || { cat "$WORK/fetch.log" >&2; log "cannot fetch source package $s"; exit 1; }
  built+="$s ${VERSION[$s]}"$'\n'
done
mkdir -p "$WORK/src"
for dsc in "$WORK"/*.dsc; do
  dpkg-source --no-check -x "$dsc" "$WORK/src/$(basename "$dsc" .dsc)" >/dev/null
done
srcdir() { echo "$WORK/src/${1}_${VERSION[$1]#*:}"; }

# One CMake project: configure, build, install into the staging prefix.
# Output goes to a log that is shown only when the step fails.
build() {
  local name="$1" src="$2"
  shift 2
  local b="$WORK/build/$name" logf="$WORK/$name.log"
  if ! {
    emcmake cmake -S "$src" -B "$b" -DCMAKE_BUILD_TYPE=MinSizeRel \
      -DCMAKE_INSTALL_PREFIX="$STAGE" -DCMAKE_PREFIX_PATH="$STAGE" \
      -DCMAKE_FIND_ROOT_PATH="$STAGE" -DBUILD_SHARED_LIBS=OFF "$@" &&
      cmake --build "$b" -j "$JOBS" && cmake --install "$b"
  } >"$logf" 2>&1; then
    tail -n 40 "$logf" >&2
    log "$name failed (log above)"
    return 1
  fi
  log "$name built ($(($(date +%s) - start)) s)"
}

build_zlib() {
  # Debian's zlib source lacks files that its CMake project names, and its
  # configure script wants a native compiler: compile the library directly.
  local src o="$WORK/build/zlib" f
  src="$(srcdir zlib)"
  mkdir -p "$o" "$STAGE/include" "$STAGE/lib"
  if ! {
    for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
      inflate inftrees trees uncompr zutil; do
      emcc -Os -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$src/$f.c" -o "$o/$f.o" || exit 1
    done
    emar rcs "$STAGE/lib/libz.a" "$o"/*.o
  } >"$WORK/zlib.log" 2>&1; then
    tail -n 40 "$WORK/zlib.log" >&2
    log "zlib failed"
    return 1
  fi
  cp "$src/zlib.h" "$src/zconf.h" "$STAGE/include/"
  log "zlib built ($(($(date +%s) - start)) s)"
}

# SDL2's configure dominates (minutes of compiler checks), so it runs beside
# the libraries that do not need it.
sdl_chain() {
  # No threads: pthreads in the browser need cross-origin isolation headers
  # that a plain static server does not send.
  build SDL2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF &&
    build SDL2_image "$(srcdir libsdl2-image)" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=ON \
      -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
      -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
      -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_LBM=OFF \
      -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_GIF=OFF \
      -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_JPG=OFF &&
    build SDL2_mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
      -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
      -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB \
      -DSDL2MIXER_WAVE=ON
}
other_chain() {
  build_zlib &&
    build box2d "$(srcdir box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
      -DBOX2D_BUILD_DOCS=OFF
}
sdl_chain &
sdl_pid=$!
other_chain &
other_pid=$!
ok=1
wait "$sdl_pid" || ok=0
wait "$other_pid" || ok=0
[ "$ok" = 1 ] || exit 1

# Static-only installs name their targets <lib>-static; give them the plain
# names too, as SDL2 does for itself, so that the project links the same
# targets as against Debian's shared packages.
for lib in SDL2_image SDL2_mixer; do
  cat >>"$STAGE/lib/cmake/$lib/${lib}Config.cmake" <<EOF

if(TARGET $lib::$lib-static AND NOT TARGET $lib::$lib)
  add_library($lib::$lib INTERFACE IMPORTED)
  set_target_properties($lib::$lib PROPERTIES INTERFACE_LINK_LIBRARIES $lib::$lib-static)
endif()
EOF
done

# Header-only: the same headers and CMake packages as the native build uses.
cp -r /usr/include/nlohmann /usr/include/CLI "$STAGE/include/"
mkdir -p "$STAGE/share/cmake"
cp -r /usr/share/cmake/nlohmann_json /usr/share/cmake/CLI11 "$STAGE/share/cmake/"

# Installed files that name the staging folder (pkg-config files, CMake
# dependencies) name the final one instead.
{ grep -rlIF "$STAGE" "$STAGE" || true; } | while read -r f; do sed -i "s|$STAGE|$PREFIX|g" "$f"; done
printf '%s%s' "$manifest" "built from:"$'\n'"$built" >"$STAGE/VERSIONS"
mkdir -p "$(dirname "$PREFIX")"
rm -rf "$PREFIX"
mv "$STAGE" "$PREFIX"
log "done in $(($(date +%s) - start)) s: $PREFIX"
echo "$PREFIX"
