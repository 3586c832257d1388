#!/bin/bash
# Builds the browser version and plays it in headless Chromium as on a phone
# (tests/web). Installs Debian's chromium and the test's npm packages when
# they are missing.
# Usage: tools/web/test.sh [--probe]   (--probe: the toolchain probe instead)
set -euo pipefail
cd "$(dirname "$0")/../.."
case "${1:-}" in
  "") TEST=game.test.js ;;
  --probe) TEST=probe.test.js ;;
  *) echo "usage: tools/web/test.sh [--probe]" >&2; exit 2 ;;
esac

tools/web/build.sh "$@"

missing=""
for p in chromium nodejs npm; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# The machine's own node may come from elsewhere than Debian; any with npm will do.
if command -v node >/dev/null && command -v npm >/dev/null; then missing="${missing/ nodejs/}"; missing="${missing/ npm/}"; fi
if [ -n "$missing" ]; then
  if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get install -y --no-install-recommends $missing || {
    $SUDO apt-get update && $SUDO apt-get install -y --no-install-recommends $missing
  }
fi

cd tests/web
if ! npm ls --silent >/dev/null 2>&1; then
  npm ci --no-audit --no-fund
fi
node --test "$TEST"
