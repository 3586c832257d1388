#!/bin/bash
# Builds the browser version of the game into build-web/www (index.html,
# index.js, index.wasm, index.data; the manifest, icons and service worker;
# a .gz and .br copy beside each file that shrinks), with emcmake and the
# libraries that tools/web/deps.sh builds. The generated assets come from a native build of
# the generator in build-web-host, as a cross build cannot run its own.
#
# Usage: tools/web/build.sh [--probe]
#   --probe   the toolchain probe (tools/web/probe) into build-web-probe/www
# Environment: PULLSHOT_WEB_BUILD_TYPE (MinSizeRel: the download is the budget),
#              JOBS (all cores)
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT="$PWD"
TARGET=game
case "${1:-}" in
  "") ;;
  --probe) TARGET=probe ;;
  *) echo "usage: tools/web/build.sh [--probe]" >&2; exit 2 ;;
esac

PREFIX="$(tools/web/deps.sh | tail -n 1)"
# Debian's emscripten cache is frozen and complete; an own one would be empty.
unset EM_CACHE
# emcc's optimiser passes need acorn, which Debian ships in node's shared folder.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
BUILD_TYPE="${PULLSHOT_WEB_BUILD_TYPE:-MinSizeRel}"
JOBS="${JOBS:-$(nproc)}"
# A build folder made against another prefix caches that prefix's package
# folders: start it afresh.
fresh() {
  if [ "$(cat "$1/web-prefix.txt" 2>/dev/null)" != "$PREFIX" ]; then
    rm -rf "$1"
    mkdir -p "$1"
    echo "$PREFIX" >"$1/web-prefix.txt"
  fi
}
CROSS=(-DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX")

if [ "$TARGET" = probe ]; then
  cmake -S tools/web/probe -B build-web-probe-host -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build-web-probe-host -j "$JOBS"
  fresh build-web-probe
  emcmake cmake -S tools/web/probe -B build-web-probe "${CROSS[@]}" \
    -DPROBE_HOST_ASSETGEN="$ROOT/build-web-probe-host/probe_assetgen" >/dev/null
  cmake --build build-web-probe -j "$JOBS"
  OUT=build-web-probe/www
else
  tools/deps.sh web
  cmake -S . -B build-web-host -DCMAKE_BUILD_TYPE=Release -DPULLSHOT_BUILD_TESTS=OFF \
    -DPULLSHOT_BUILD_BENCH=OFF >/dev/null
  cmake --build build-web-host -j "$JOBS" --target pullshot_assetgen
  fresh build-web
  emcmake cmake -S . -B build-web "${CROSS[@]}" \
    -DCMAKE_PROJECT_pullshot_INCLUDE="$ROOT/tools/web/web.cmake" \
    -DPULLSHOT_BUILD_TESTS=OFF -DPULLSHOT_BUILD_BENCH=OFF \
    -DPULLSHOT_HOST_ASSETGEN="$ROOT/build-web-host/tools/assetgen/pullshot_assetgen" >/dev/null
  cmake --build build-web -j "$JOBS" --target pullshot_web
  OUT=build-web/www
fi

# What a visitor downloads: each file as it is and as sent compressed.
printf '%10s %10s %10s  %s\n' bytes gzip brotli file
total=0 gz=0 br=0
for f in $(cd "$OUT" && find . -type f ! -name '*.gz' ! -name '*.br' | sed 's|^\./||' | sort); do
  size=$(stat -c %s "$OUT/$f")
  g=$(stat -c %s "$OUT/$f.gz" 2>/dev/null || echo "$size")
  b=$(stat -c %s "$OUT/$f.br" 2>/dev/null || echo "$g")
  total=$((total + size)) gz=$((gz + g)) br=$((br + b))
  printf '%10d %10d %10d  %s\n' "$size" "$g" "$b" "$f"
done
printf '%10d %10d %10d  total in %s\n' "$total" "$gz" "$br" "$OUT"
