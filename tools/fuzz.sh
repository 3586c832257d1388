#!/bin/sh
# Long fuzzing runs. Builds the fuzz preset, runs the targets (scene, store
# or both) for SECONDS each (default 600), in parallel, with the machine's
# cores shared out; what they find goes to build-fuzz/found/<target> and any
# crash to build-fuzz/crashes/<target>. Then folds the new coverage into the
# kept corpus tests/fuzz/corpus/<target>: only inputs that add coverage.
# Usage: tools/fuzz.sh [scene|store|all] [SECONDS]
set -eu
cd "$(dirname "$0")/.."
tools/deps.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
which="${1:-all}"
secs="${2:-600}"
case "$which" in
  all) set -- scene store ;;
  scene|store) set -- "$which" ;;
  *) echo "fuzz.sh: unknown target $which (scene, store or all)" >&2; exit 2 ;;
esac
jobs=$(( $(nproc) / $# ))
[ "$jobs" -ge 1 ] || jobs=1
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in "$@"; do
  mkdir -p "build-fuzz/found/$t" "build-fuzz/crashes/$t"
  # The scene target also starts from the real scene and template files.
  seeds="tests/fuzz/corpus/$t"
  [ "$t" = scene ] && seeds="$seeds scenes"
  echo "fuzzing $t for $secs s with $jobs jobs (log: build-fuzz/fuzz-$t.log)"
  # shellcheck disable=SC2086
  "build-fuzz/tests/fuzz/${t}_fuzz" -fork="$jobs" -ignore_crashes=1 -max_total_time="$secs" -timeout=10 \
    -rss_limit_mb=2048 -max_len=8192 -dict="tests/fuzz/$t.dict" -artifact_prefix="build-fuzz/crashes/$t/" \
    "build-fuzz/found/$t" $seeds >"build-fuzz/fuzz-$t.log" 2>&1 &
done
wait
status=0
for t in "$@"; do
  "build-fuzz/tests/fuzz/${t}_fuzz" -merge=1 "tests/fuzz/corpus/$t" "build-fuzz/found/$t" >/dev/null 2>&1
  crashes=$(find "build-fuzz/crashes/$t" -type f | wc -l)
  echo "$t: $(grep -E '^#[0-9]+' "build-fuzz/fuzz-$t.log" | tail -1)"
  echo "$t: $crashes crashing inputs in build-fuzz/crashes/$t; kept corpus: $(ls "tests/fuzz/corpus/$t" | wc -l) files"
  [ "$crashes" -eq 0 ] || status=1
done
exit $status
