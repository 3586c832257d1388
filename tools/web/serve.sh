#!/bin/sh
# Serves the browser build on this machine only: http://127.0.0.1:PORT/
# Usage: tools/web/serve.sh [PORT] [FOLDER]   (8000, build-web/www)
set -eu
cd "$(dirname "$0")/../.."
PORT="${1:-8000}"
DIR="${2:-build-web/www}"
[ -f "$DIR/index.html" ] || { echo "serve.sh: no $DIR/index.html; run tools/web/build.sh first" >&2; exit 1; }
echo "Serving $DIR at http://127.0.0.1:$PORT/"
exec python3 -m http.server --bind 127.0.0.1 --directory "$DIR" "$PORT"
