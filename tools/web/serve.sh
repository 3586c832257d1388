#!/bin/sh
# Serves the browser build on this machine only: http://127.0.0.1:PORT/,
# with the precompressed copies and revalidation that tools/web/serve.py
# describes.
# Usage: tools/web/serve.sh [PORT] [FOLDER]   (8000, build-web/www; PORT 0: any free port)
set -eu
cd "$(dirname "$0")/../.."
PORT="${1:-8000}"
DIR="${2:-build-web/www}"
[ -f "$DIR/index.html" ] || { echo "serve.sh: no $DIR/index.html; run tools/web/build.sh first" >&2; exit 1; }
exec python3 tools/web/serve.py "$DIR" "$PORT"
