#!/bin/sh
# Builds the benchmarks as the game is built (optimised, with debug info),
# runs them all, counts the step's instructions under callgrind
# (tools/bench_instructions.sh), and prints their figures as tables, each
# beside its goal. Any arguments go to the benchmark program (e.g.
# --benchmark_filter=StageStep). BENCH_BUILD=DIR uses an existing optimised
# build folder (the default preset's build, say) instead of build-bench.
set -eu
cd "$(dirname "$0")/.."
# Only the tables go to standard output.
tools/deps.sh bench >&2
build="${BENCH_BUILD:-build-bench}"
if [ -z "${BENCH_BUILD:-}" ]; then
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPULLSHOT_BUILD_TESTS=OFF -DPULLSHOT_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" --target pullshot_bench pullshot_step_instructions -j "$(nproc)" >&2
out="$build/bench.json"
ir="$build/instructions.txt"
"$build/bench/pullshot_bench" --benchmark_out="$out" --benchmark_out_format=json "$@" >&2
# A first line, so that the table reader can tell the two files apart.
echo "# stage steps engine box2d moves" >"$ir"
tools/bench_instructions.sh --raw "$build" >>"$ir" || echo "bench.sh: no instruction counts" >&2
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
function median(a, n,   i, j, t, b) {
    for (i = 1; i <= n; ++i) b[i] = a[i]
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (b[j] < b[i]) { t = b[i]; b[i] = b[j]; b[j] = t }
    return n ? b[int((n + 1) / 2)] : 0
}
FNR == NR { if ($1 == "#") next; irSteps[$1] = $2; irEngine[$1] = $3; irBox2d[$1] = $4; irMoves[$1] = $5 + $6; next }
/"benchmarks": \[/ { inside = 1; next }
inside && /^ *"[^"]+": / { rec[key($0)] = val($0); next }
inside && /^ *}/ {
    n = rec["name"]; split(n, part, "/"); kind = part[1]; what = part[2]
    if (n == "") next
    # Repeated benchmarks report only aggregates: their median stands for them.
    if (rec["run_type"] == "aggregate" && rec["aggregate_name"] != "median") { delete rec; next }
    if (rec["error_occurred"] == "true") { other[++no] = n " | failed: " rec["error_message"] }
    else if (kind == "BM_StageStep") {
        stage[++ns] = what; eus[what] = rec["engine_us"]; bus[what] = rec["box2d_us"]; tus[what] = rec["teleport_us"] + rec["rebuild_us"]
        ratio[what] = rec["ratio"]; sratio[what] = rec["step_ratio"]; steps[what] = rec["steps"]; spanNs = rec["span_ns"]
    } else if (kind == "BM_ClockCheck") { clockCheck = rec["ratio"]
    } else if (kind == "BM_StepHeap") {
        ++nh; hSteps += rec["steps"]; hAllocSteps += rec["alloc_steps"]; hAllocs += rec["allocs"]; hFrees += rec["frees"]; hOthers += rec["other_thread_allocs"]
        if (rec["max_allocs"] > hMax) hMax = rec["max_allocs"]
        if (rec["alloc_steps"] > 0)
            heap[++nha] = what " | " num(rec["steps"], 0) " | " num(rec["alloc_steps"], 0) " | " num(rec["allocs"], 0) " | " \
                          num(rec["max_allocs"], 0) " | " num(rec["frees"], 0)
    } else if (kind == "BM_FrameShots" || kind == "BM_FrameShotsHeadless") {
        label = kind == "BM_FrameShotsHeadless" ? "engine only, no front end" : \
                (what == "drawing:1" ? "drawn at 720x1280, software" : "engine in the front end, not drawn")
        w = rec["label"]; sub(/^worst: /, "", w)
        frames[++nf] = label " | " num(rec["frames"], 0) " | " num(rec["median_ms"], 3) " | " num(rec["p99_ms"], 3) " | " \
                       num(rec["worst_ms"], 3) " | " w
        if (what == "drawing:1") { drawnWorst = rec["worst_ms"]; drawnAt = w }
    } else if (kind == "BM_StageLoadFirst") { first[what] = num(rec["real_time"], 0); loads[++nl] = what }
    else if (kind == "BM_StageLoadAgain") { again[what] = num(rec["real_time"], 0); allocs[what] = num(rec["allocs"], 0) }
    else if (kind == "BM_CheckerReference") { checker[++nc] = what " | " num(rec["sim_per_wall"], 0) " | " num(rec["real_time"], 2) }
    else { other[++no] = n (rec["label"] == "" ? "" : " (" rec["label"] ")") " | " sprintf("%.3g", rec["real_time"]) " " rec["time_unit"] }
    delete rec
}
END {
    if (ns) {
        print ""
        print "Physics step in flight, every stage (goal: engine / Box2D at most 1.05 on the worst stage, by time and by instructions)"
        print "Box2D: its step, the teleports of the bodies the stage scripts move (b2Body::SetTransform) and its other calls that change the world (shapes rebuilt, mass resets, enabling, filters, bodies made or destroyed); against the step alone in the columns marked so"
        print "| Stage | Engine, us | Box2D in it, us | Engine / Box2D | Step alone: Box2D, us / ratio | Engine, instructions | Box2D, instructions | Engine / Box2D | Step alone: Box2D, instructions / ratio | Steps timed |"
        print "|---|---|---|---|---|---|---|---|---|---|"
        for (i = 1; i <= ns; ++i) {
            s = stage[i]; ir = ""; ie = ""; ib = ""; isb = ""; isr = ""
            if (irBox2d[s] > 0) { ie = irEngine[s] / irSteps[s]; ib = (irBox2d[s] + irMoves[s]) / irSteps[s]
                                  ir = irEngine[s] / (irBox2d[s] + irMoves[s]); isb = irBox2d[s] / irSteps[s]; isr = irEngine[s] / irBox2d[s]
                                  irr[++ni] = ir; if (!wi || ir > irr[wiIdx]) { wi = s; wiIdx = ni }
                                  irs[ni] = isr; if (!wis || isr > irs[wisIdx]) { wis = s; wisIdx = ni } }
            tr[i] = ratio[s]; if (!wt || ratio[s] > ratio[wt]) wt = s
            trs[i] = sratio[s]; if (!wts || sratio[s] > sratio[wts]) wts = s
            print "| " s " | " num(eus[s], 3) " | " num(bus[s] + tus[s], 3) " | " num(ratio[s], 3) " | " num(bus[s], 3) " / " num(sratio[s], 3) " | " \
                  num(ie, 0) " | " num(ib, 0) " | " num(ir, 3) " | " num(isb, 0) " / " num(isr, 3) " | " num(steps[s], 0) " |"
        }
        printf "\nBy time: median %.3f, worst %s %.3f. ", median(tr, ns), wt, ratio[wt]
        if (ni) printf "By instructions: median %.3f, worst %s %.3f.", median(irr, ni), wi, irr[wiIdx]
        else printf "No instruction counts (valgrind missing?)."
        print " Goal: at most 1.05."
        printf "Against b2World::Step alone: by time median %.3f, worst %s %.3f", median(trs, ns), wts, sratio[wts]
        if (ni) printf "; by instructions median %.3f, worst %s %.3f", median(irs, ni), wis, irs[wisIdx]
        print "."
        if (clockCheck != "") printf "The clock'"'"'s own check: a frame that is one Box2D step alone reads %.3f (1.000 is no bias).\n", clockCheck
        print "Instructions: each counted frame less what the pair of callgrind requests around it counts of itself (measured on an empty pair)."
        printf "Time: each shot played twice, the same to the bit: once with each frame timed whole and no clock read inside it, once with Box2D'"'"'s calls timed; an empty span measures %.0f ns, taken off each frame'"'"'s figure and each call'"'"'s.\n", spanNs
    }
    if (nh) {
        print ""
        print "Heap allocations in the steps after a stage'"'"'s first, reference and random shots (goal: none)"
        print "| Stage | Steps | Steps that allocated | Blocks allocated | Most in one step | Blocks freed |"
        print "|---|---|---|---|---|---|"
        for (i = 1; i <= nha; ++i) print "| " heap[i] " |"
        print "| All " nh " stages | " hSteps " | " hAllocSteps " | " hAllocs " | " num(hMax, 0) " | " hFrees " |"
        print "Counted on the thread that steps; other threads of the program allocated " num(hOthers, 0) " blocks meanwhile."
    }
    if (nf) {
        print ""
        print "Frame cost over whole shots (every stage, overlays and confetti included) and the menu, milliseconds of CPU (goal: worst drawn frame under 1.5)"
        print "| Frame | Frames | Median | p99 | Worst | Worst frame |"
        print "|---|---|---|---|---|---|"
        for (i = 1; i <= nf; ++i) print "| " frames[i] " |"
    }
    if (nl) {
        print ""
        print "Stage scene load, microseconds (goal: under 2000)"
        print "| Stage | First load (file read and parsed) | Again (a retry) | Allocations of a load again |"
        print "|---|---|---|---|"
        for (i = 1; i <= nl; ++i) print "| " loads[i] " | " first[loads[i]] " | " again[loads[i]] " | " allocs[loads[i]] " |"
    }
    if (nc) {
        print ""
        print "Stage checker, reference shot"
        print "| Stage | Simulated seconds per wall second | Milliseconds per check |"
        print "|---|---|---|"
        for (i = 1; i <= nc; ++i) print "| " checker[i] " |"
    }
    if (no) {
        print ""
        print "| Other | Time |"
        print "|---|---|"
        for (i = 1; i <= no; ++i) print "| " other[i] " |"
    }
}' "$ir" "$out"
