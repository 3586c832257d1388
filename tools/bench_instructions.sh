#!/bin/sh
# The engine's step against Box2D's share of it in instructions, counted
# by callgrind over every stage's reference shot in flight (the steps the
# step benchmark times): one table row per stage, the worst named. Free of
# the noise of times. Usage: tools/bench_instructions.sh [--raw] [BUILD_DIR]
# (default build-bench, as tools/bench.sh makes it); --raw prints a line
# "stage steps engine box2d moves rebuilds toggles" per stage instead of the
# table (toggles: what the requests that turn collection on and off around a
# frame count of themselves, measured on an empty pair and already taken
# off the engine's figure). Moves
# and rebuilds are Box2D's own work outside its step: the teleports
# (b2Body::SetTransform) of the bodies scripts put somewhere, and its other
# calls that change the world (shapes built or rebuilt for a rescaled body,
# mass resets, enabling, filters of a fall, bodies and fixtures made or
# destroyed). A bare Box2D program simulating the same world makes the same
# calls, so they count on Box2D's side (Box2D = b2World::Step + those calls,
# each call's inclusive cost as made from outside Box2D); the ratio against
# b2World::Step alone is shown beside it.
set -eu
cd "$(dirname "$0")/.."
raw=""
if [ "${1:-}" = "--raw" ]; then raw=1; shift; fi
build="${1:-build-bench}"
tool="$build/bench/pullshot_step_instructions"
[ -x "$tool" ] || { echo "bench_instructions.sh: no $tool (build the target pullshot_step_instructions)" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "bench_instructions.sh: valgrind is not installed (tools/deps.sh bench)" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
stages=$(seq 1 60 | sed 's/^/Stage/')
# From a callgrind file: the inclusive cost of every call from outside Box2D
# into b2World::Step, into b2Body::SetTransform, then into its other calls
# that change the world (calls nested inside Box2D are in their caller's
# cost already).
arcs='
function named(s, arr,   id, rest) {
    if (match(s, /^\([0-9]+\)/)) {
        id = substr(s, 2, RLENGTH - 2)
        rest = substr(s, RLENGTH + 2)
        if (rest != "") arr[id] = rest
        return arr[id]
    }
    return s
}
/^ob=/ { ob = named(substr($0, 4), obs); next }
/^fn=/ { fn = named(substr($0, 4), fns); inside = ob ~ /libbox2d/; next }
/^cob=/ { named(substr($0, 5), obs); next }
/^cfn=/ { cfn = named(substr($0, 5), fns); next }
/^calls=/ { call = 1; next }
call {
    call = 0
    if (inside) next
    if (cfn ~ /^b2World::Step\(/) b += $NF
    else if (cfn ~ /^b2Body::SetTransform\(/) t += $NF
    else if (cfn ~ /^(b2Body::(ResetMassData|SetMassData|SetEnabled|SetFixedRotation|CreateFixture|DestroyFixture)|b2World::(CreateBody|DestroyBody)|b2Fixture::SetFilterData|b2PolygonShape::(Set|SetAsBox))\(/) w += $NF
}
END { printf "%.0f %.0f %.0f\n", b, t, w }'
# One callgrind run per stage, several at once; each prints its step count.
echo "$stages" | xargs -P "$(nproc)" -I{} sh -c \
  'valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$1/$2.cg" "$0" "$2" >"$1/$2.steps" 2>"$1/$2.log"' \
  "$tool" "$out" {}
for s in $stages; do
  f="$out/$s.cg.1"  # the stage; .2 is the empty pair of toggles
  steps=$(awk -v s="$s" '$1 == s { print $2 }' "$out/$s.steps" 2>/dev/null || true)
  pairs=$(awk '$1 == "toggles" { print $2 }' "$out/$s.steps" 2>/dev/null || true)
  if [ ! -f "$f" ] || [ ! -f "$out/$s.cg.2" ] || [ -z "$steps" ] || [ -z "$pairs" ]; then echo "$s - - - - - -"; continue; fi
  # Everything collected (the engine's frames), then Box2D's step in it and
  # its other calls: teleports and the rest; last what one frame's pair of
  # toggles adds.
  calls=$(awk "$arcs" "$f")
  toggles=$(callgrind_annotate "$out/$s.cg.2" 2>/dev/null | tr -d ',' | awk -v p="$pairs" '/PROGRAM TOTALS/ { print $1 / p; exit }')
  callgrind_annotate --inclusive=yes "$f" 2>/dev/null | tr -d ',' | awk -v s="$s" -v n="$steps" -v c="$calls" -v t="$toggles" '
    /PROGRAM TOTALS/ && e == "" { e = $1 }
    END { printf "%s %s %.0f %s %s\n", s, n, e - t * n, c, t }'
done >"$out/all"
if [ -n "$raw" ]; then cat "$out/all"; exit 0; fi
awk '
  { s[++k] = $1; n[k] = $2; e[k] = $3; b[k] = $4; mv[k] = $5 + $6; tp[k] = $5; rb[k] = $6; if ($7 != "-") tg = $7 }
  END {
    print "Physics step in flight, instructions per step (callgrind; goal: engine / Box2D at most 1.05 on the worst stage)"
    print "Engine: each counted frame less what the pair of callgrind requests around it counts of itself (" tg " instructions, counted on an empty pair)"
    print "Box2D: its step, the teleports of the bodies the stage scripts move (b2Body::SetTransform) and its other calls that change the world (rebuilds: shapes, masses, filters, bodies)"
    print "| Stage | Engine | Box2D | Engine / Box2D | Box2D step alone | Box2D teleports | Box2D rebuilds | Engine / Box2D step alone | Steps |"
    print "|---|---|---|---|---|---|---|---|---|"
    w = 0; ws = 0
    for (i = 1; i <= k; ++i) {
      if (n[i] == "-" || e[i] == "" || b[i] == "" || b[i] == 0) { print "| " s[i] " | failed | | | | | | | |"; continue }
      r[i] = e[i] / (b[i] + mv[i]); m[++c] = r[i]
      q[i] = e[i] / b[i]; ms[c] = q[i]
      if (!w || r[i] > r[w]) w = i
      if (!ws || q[i] > q[ws]) ws = i
      printf "| %s | %.0f | %.0f | %.3f | %.0f | %.0f | %.0f | %.3f | %d |\n", s[i], e[i] / n[i], (b[i] + mv[i]) / n[i], r[i], b[i] / n[i], tp[i] / n[i], rb[i] / n[i], q[i], n[i]
    }
    if (!c) exit 1
    for (i = 1; i <= c; ++i) for (j = i + 1; j <= c; ++j) {
      if (m[j] < m[i]) { t = m[i]; m[i] = m[j]; m[j] = t }
      if (ms[j] < ms[i]) { t = ms[i]; ms[i] = ms[j]; ms[j] = t }
    }
    printf "\nMedian engine / Box2D %.3f; worst %s, %.3f (goal: at most 1.05)\n", m[int((c + 1) / 2)], s[w], r[w]
    printf "Against b2World::Step alone: median %.3f; worst %s, %.3f\n", ms[int((c + 1) / 2)], s[ws], q[ws]
  }' "$out/all"
