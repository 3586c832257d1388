#!/bin/sh
# Builds the benchmarks as the game is built (optimised, with debug info),
# runs them all and prints their figures as tables. Any arguments go to the
# benchmark program (e.g. --benchmark_filter=StageStep).
set -eu
cd "$(dirname "$0")/.."
# Only the tables go to standard output.
tools/deps.sh test >&2
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPULLSHOT_BUILD_TESTS=OFF -DPULLSHOT_BUILD_BENCH=ON >/dev/null
cmake --build build-bench --target pullshot_bench -j "$(nproc)" >&2
out=build-bench/bench.json
build-bench/bench/pullshot_bench --benchmark_out="$out" --benchmark_out_format=json "$@" >&2
# The JSON has one member per line; each benchmark ends with a line "}".
awk '
function val(line,   v) {
    v = substr(line, index(line, ":") + 2)
    sub(/,$/, "", v); gsub(/"/, "", v)
    return v
}
function key(line,   k) {
    k = substr(line, index(line, "\"") + 1)
    return substr(k, 1, index(k, "\"") - 1)
}
function num(x, digits) { return x == "" ? "-" : sprintf("%." digits "f", x) }
/"benchmarks": \[/ { inside = 1; next }
inside && /^ *"[^"]+": / { rec[key($0)] = val($0); next }
inside && /^ *}/ {
    n = rec["name"]; split(n, part, "/"); kind = part[1]; what = part[2]
    if (n == "") next
    if (rec["error_occurred"] == "true") { other[++no] = n " | failed: " rec["error_message"] }
    else if (kind == "BM_StageStep") {
        steps[++ns] = what " | " num(rec["engine_us"], 2) " | " num(rec["box2d_us"], 2) " | " \
                      num(rec["ratio"], 3) " | " num(rec["allocs_per_step"], 3) " | " num(rec["steps"], 0)
    } else if (kind == "BM_StageLoadFirst") { first[what] = num(rec["real_time"], 0); loads[++nl] = what }
    else if (kind == "BM_StageLoadAgain") { again[what] = num(rec["real_time"], 0); allocs[what] = num(rec["allocs"], 0) }
    else if (kind == "BM_CheckerReference") { checker[++nc] = what " | " num(rec["sim_per_wall"], 0) " | " num(rec["real_time"], 2) }
    else { other[++no] = n (rec["label"] == "" ? "" : " (" rec["label"] ")") " | " sprintf("%.3g", rec["real_time"]) " " rec["time_unit"] }
    delete rec
}
END {
    print ""
    print "Physics step of a stage in flight, microseconds (goal: engine / Box2D at most 1.10, no allocation)"
    print "| Stage | Engine | Box2D alone | Engine / Box2D | Heap allocations per step | Steps measured |"
    print "|---|---|---|---|---|---|"
    for (i = 1; i <= ns; ++i) print "| " steps[i] " |"
    print ""
    print "Stage scene load, microseconds (goal: under 2000)"
    print "| Stage | First load (file read and parsed) | Again (a retry) | Allocations of a load again |"
    print "|---|---|---|---|"
    for (i = 1; i <= nl; ++i) print "| " loads[i] " | " first[loads[i]] " | " again[loads[i]] " | " allocs[loads[i]] " |"
    print ""
    print "Stage checker, reference shot"
    print "| Stage | Simulated seconds per wall second | Milliseconds per check |"
    print "|---|---|---|"
    for (i = 1; i <= nc; ++i) print "| " checker[i] " |"
    print ""
    print "| Other | Time |"
    print "|---|---|"
    for (i = 1; i <= no; ++i) print "| " other[i] " |"
}' "$out"
