#!/bin/sh
# Sets up, builds and runs the game. Without arguments it plays the first
# stage's shot headless; any arguments go to the pullshot command.
set -eu
cd "$(dirname "$0")/.."
tools/deps.sh build
cmake --preset default -DPULLSHOT_BUILD_TESTS=OFF -DPULLSHOT_BUILD_BENCH=OFF >/dev/null
cmake --build --preset default --target pullshot -j "$(nproc)"
if [ $# -eq 0 ]; then
  set -- simulate --stage Stage1 --pull 0,-1.8 --at 0.5
fi
exec build/game/pullshot "$@"
