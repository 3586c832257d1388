#!/bin/sh
# Installs the Debian packages the project needs, when any is missing.
# Usage: tools/deps.sh [build|test|all]   (sourced by run.sh and test.sh)
set -eu
BUILD_PKGS="cmake make g++ pkg-config libbox2d-dev nlohmann-json3-dev zlib1g-dev"
# The art generator: text set with SDL_ttf in Debian's Noto CJK fonts.
BUILD_PKGS="$BUILD_PKGS libsdl2-dev libsdl2-ttf-dev fonts-noto-cjk"
TEST_PKGS="libgtest-dev libgmock-dev libbenchmark-dev"
case "${1:-all}" in
  build) PKGS="$BUILD_PKGS" ;;
  test|all) PKGS="$BUILD_PKGS $TEST_PKGS" ;;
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
