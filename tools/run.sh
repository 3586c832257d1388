#!/bin/sh
# Sets up, builds and runs the game: installs the Debian packages it needs
# when any is missing, configures and builds, and opens the game's window,
# which starts at the first scene and leads on to the menu. Any arguments
# go to the pullshot command instead (e.g. tools/run.sh simulate --help).
set -eu
cd "$(dirname "$0")/.."
tools/deps.sh build
cmake --preset default -DPULLSHOT_BUILD_TESTS=OFF -DPULLSHOT_BUILD_BENCH=OFF >/dev/null
cmake --build --preset default --target pullshot -j "$(nproc)"
if [ $# -eq 0 ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display to open the game's window on; on a machine without one" >&2
    echo "        try xvfb-run -a tools/run.sh, or the headless build/game/pullshot simulate --help" >&2
    exit 1
  fi
  set -- play
fi
exec build/game/pullshot "$@"
