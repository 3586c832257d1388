#!/bin/sh
# Sets up, builds and runs every test. Optional argument: a preset of
# CMakePresets.json (default, asan, tsan).
set -eu
cd "$(dirname "$0")/.."
PRESET="${1:-default}"
tools/deps.sh test
cmake --preset "$PRESET" -DPULLSHOT_BUILD_TESTS=ON >/dev/null
cmake --build --preset "$PRESET" -j "$(nproc)"
ctest --preset "$PRESET" -j "$(nproc)"
