#!/bin/sh
# Installs the Debian packages the project needs, when any is missing.
# Usage: tools/deps.sh [build|front|test|bench|fuzz|web|all]   (sourced by run.sh and test.sh;
# fuzz: clang and libFuzzer for the fuzz preset, which CI runs; web: what
# tools/web/build.sh needs besides its own libraries)
set -eu
BUILD_PKGS="cmake make g++ pkg-config libbox2d-dev nlohmann-json3-dev zlib1g-dev libcli11-dev"
# The art generator: text set with SDL_ttf in Debian's Noto CJK fonts.
BUILD_PKGS="$BUILD_PKGS libsdl2-dev libsdl2-ttf-dev fonts-noto-cjk"
# Its music as Ogg Vorbis, for the browser build's download.
BUILD_PKGS="$BUILD_PKGS libvorbis-dev"
# The window: drawing with SDL_image (libpng for large images), sound with
# SDL_mixer.
BUILD_PKGS="$BUILD_PKGS libsdl2-image-dev libsdl2-mixer-dev libpng-dev"
TEST_PKGS="libgtest-dev libgmock-dev libbenchmark-dev"
# The Debian package's test: its dependencies found by dpkg-shlibdeps.
TEST_PKGS="$TEST_PKGS dpkg-dev file"
# The benchmarks' instruction counts.
BENCH_PKGS="valgrind"
FUZZ_PKGS="clang-14 libclang-rt-14-dev"
# The browser build's files are also served precompressed with Brotli.
WEB_PKGS="brotli"
# The window's own checks: the end-to-end test on a virtual display with
# real mouse events, and the launcher and metainfo validators.
FRONT_PKGS="xvfb xauth xdotool desktop-file-utils appstream"
case "${1:-all}" in
  build) PKGS="$BUILD_PKGS" ;;
  front) PKGS="$BUILD_PKGS $FRONT_PKGS" ;;
  test) PKGS="$BUILD_PKGS $TEST_PKGS $FRONT_PKGS" ;;
  bench|all) PKGS="$BUILD_PKGS $TEST_PKGS $FRONT_PKGS $BENCH_PKGS" ;;
  fuzz) PKGS="$BUILD_PKGS $TEST_PKGS $FUZZ_PKGS" ;;
  web) PKGS="$BUILD_PKGS $WEB_PKGS" ;;
  *) echo "deps.sh: unknown set $1" >&2; exit 2 ;;
esac
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y --no-install-recommends $missing || {
  $SUDO apt-get update && $SUDO apt-get install -y --no-install-recommends $missing
}
