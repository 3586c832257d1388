// The physics step of every stage in flight, through the engine, beside
// Box2D's own share of it measured in place.
//
// Each iteration plays the stage's reference shot twice from a fresh game,
// one physics step a frame (50 frames a second), as the checker does, but
// unwatched: the game runs no observer between its steps. The physics does
// not depend on the clock, so the two plays are the same run; the bench
// checks that they made the same frames and the same Box2D calls.
// - In one, every frame from the launch until the result overlay is up is
//   timed whole (behaviours, body sync, Box2D, contact delivery, destroys,
//   the frame and GUI passes), with no clock read inside it.
// - In the other, b2World::Step and b2Body::SetTransform are timed (see
//   Box2dTime.h): so the Box2D figure is the cost of exactly the world the
//   engine stepped, with every pose, force, filter change, rescale and
//   enable the scripts made. Box2D's side is its step and the teleports of
//   the bodies the scripts move (a bare Box2D program moving the same
//   panels makes the same calls), and its other calls that change the world
//   (a rescaled body's shape rebuilt, mass resets, enabling, a fall's
//   filter, bodies and fixtures made or destroyed): rebuilds. The ratio
//   against the step alone is kept beside it.
// Each span, a frame's or a call's, less what an empty span measures
// (box2dSpanCost). Which of the two plays comes first alternates. Frames
// that load a scene (the confetti, the overlay) are left to the load
// benchmarks.
//
// Time: the engine's step, each figure the median of kTimeRuns runs of the
// stage's shots. Counters per step: engine_us, box2d_us (the
// step), teleport_us, rebuild_us; ratio (engine / (step + teleports +
// rebuilds)), step_ratio
// (engine / step alone); steps (measured, over all shots); span_ns (what
// an empty span measures).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "bench/Box2dTime.h"

namespace {

constexpr int kShots = 20;  // shots per stage: the time of each is its mean step
// Runs of each stage's 20 shots; its figures are the median run's (each
// counter's median), so that one run slowed by the machine moves nothing.
constexpr int kTimeRuns = 9;
constexpr int kClockCheckSteps = 60;  // steps of the clock check's world, about a shot's flight

// Seconds and Box2D's calls over the frames in flight of one play.
struct Play {
    double engine = 0.0;    // the frames, timed whole
    double box2d = 0.0;     // Box2D's own share of them: its steps,
    double teleport = 0.0;  // the teleports,
    double rebuild = 0.0;   // its other calls that change the world
    std::uint64_t frames = 0, steps = 0, teleports = 0, rebuilds = 0;
};

// One play of the stage's reference shot from a fresh game, unwatched.
// Whole: each frame timed, Box2D's calls only counted; else Box2D's calls
// timed and the frames not. False if the stage does not load.
bool playTimed(const std::string& stage, bool whole, double spanCost, Play& out) {
    auto e = bench::bootedEngine();
    if (!e || !bench::enterScene(*e, stage)) return false;
    bench::timeBox2d(!whole);
    bench::FlightFrames flight;
    game::SimulationOptions opt;
    opt.frameRate = 1.0f / engine::kFixedStep;
    opt.watchSteps = false;  // as the game runs: no observer between the steps
    opt.runFrame = [&](engine::Engine& eng, float dt) {
        flight.before(eng);
        const double b0 = bench::box2dSeconds(), m0 = bench::box2dTeleportSeconds();
        const double r0 = bench::box2dRebuildSeconds();
        const std::uint64_t s0 = bench::box2dSteps(), c0 = bench::box2dTeleports();
        const std::uint64_t q0 = bench::box2dRebuilds();
        const double t0 = whole ? bench::nowSeconds() : 0.0;
        eng.frame(dt);
        const double t1 = whole ? bench::nowSeconds() : 0.0;
        if (!flight.after(eng)) return;
        const std::uint64_t stepCalls = bench::box2dSteps() - s0, moveCalls = bench::box2dTeleports() - c0;
        const std::uint64_t rebuildCalls = bench::box2dRebuilds() - q0;
        if (whole) {
            out.engine += t1 - t0 - spanCost;
        } else {
            out.box2d += bench::box2dSeconds() - b0 - spanCost * static_cast<double>(stepCalls);
            out.teleport += bench::box2dTeleportSeconds() - m0 - spanCost * static_cast<double>(moveCalls);
            out.rebuild += bench::box2dRebuildSeconds() - r0 - spanCost * static_cast<double>(rebuildCalls);
        }
        out.steps += stepCalls;
        out.teleports += moveCalls;
        out.rebuilds += rebuildCalls;
        ++out.frames;
    };
    game::playShot(*e, bench::referenceShot(*e, stage), opt);
    bench::timeBox2d(true);
    return true;
}

void BM_StageStep(benchmark::State& state, std::string stage) {
    bench::quietBox2dClock(true);
    const double spanCost = bench::box2dSpanCost();
    Play sum;
    bool engineFirst = true;
    for (auto _ : state) {
        // The two plays of the shot, the one timed whole first in every
        // other iteration.
        Play whole, parts;
        const bool loaded = engineFirst ? playTimed(stage, true, spanCost, whole) && playTimed(stage, false, spanCost, parts)
                                        : playTimed(stage, false, spanCost, parts) && playTimed(stage, true, spanCost, whole);
        engineFirst = !engineFirst;
        if (!loaded) {
            state.SkipWithError(("cannot load " + stage).c_str());
            break;
        }
        if (whole.frames == 0) {
            state.SkipWithError(("the reference shot of " + stage + " did not launch").c_str());
            break;
        }
        // The physics does not depend on the clock: the two plays are one run.
        if (whole.frames != parts.frames || whole.steps != parts.steps || whole.teleports != parts.teleports ||
            whole.rebuilds != parts.rebuilds) {
            state.SkipWithError(("the two plays of " + stage + "'s reference shot differ").c_str());
            break;
        }
        state.SetIterationTime(whole.engine / static_cast<double>(whole.frames));
        sum.engine += whole.engine;
        sum.box2d += parts.box2d;
        sum.teleport += parts.teleport;
        sum.rebuild += parts.rebuild;
        sum.frames += whole.frames;
    }
    bench::quietBox2dClock(false);
    game::resetStatics();
    if (sum.frames == 0) return;
    const auto steps = static_cast<double>(sum.frames);
    state.counters["engine_us"] = sum.engine / steps * 1e6;
    state.counters["box2d_us"] = sum.box2d / steps * 1e6;
    state.counters["teleport_us"] = sum.teleport / steps * 1e6;
    state.counters["rebuild_us"] = sum.rebuild / steps * 1e6;
    state.counters["ratio"] = sum.box2d > 0.0 ? sum.engine / (sum.box2d + sum.teleport + sum.rebuild) : 0.0;
    state.counters["step_ratio"] = sum.box2d > 0.0 ? sum.engine / sum.box2d : 0.0;
    state.counters["span_ns"] = spanCost * 1e9;
    state.counters["steps"] = steps;
}

// The instrument's own check: frames that are one Box2D step and nothing
// else, timed as BM_StageStep times a stage's, on a small world of the size
// of the first stages (walls, panels, a bouncing ball): played twice, once
// timed whole, once with the step timed by its wrapper. Its ratio should
// read 1.00; what it reads above is the bias left on the engine's side.
struct CheckWorld {
    b2World world{b2Vec2(0.0f, 0.0f)};
    CheckWorld() {
        b2BodyDef wallsDef;
        b2Body* walls = world.CreateBody(&wallsDef);
        b2PolygonShape box;
        for (const float side : {-1.0f, 1.0f}) {
            box.SetAsBox(0.2f, 8.0f, b2Vec2(5.0f * side, 0.0f), 0.0f);
            walls->CreateFixture(&box, 0.0f);
            box.SetAsBox(5.0f, 0.2f, b2Vec2(0.0f, 8.0f * side), 0.0f);
            walls->CreateFixture(&box, 0.0f);
        }
        for (int i = 0; i < 6; ++i) {
            box.SetAsBox(0.8f, 0.2f, b2Vec2(-3.0f + static_cast<float>(i), -4.0f + static_cast<float>(i)), 0.3f * static_cast<float>(i));
            walls->CreateFixture(&box, 0.0f);
        }
        b2BodyDef ballDef;
        ballDef.type = b2_dynamicBody;
        ballDef.bullet = true;
        b2Body* ball = world.CreateBody(&ballDef);
        b2CircleShape circle;
        circle.m_radius = 0.4f;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 1.0f;
        fixture.restitution = 0.8f;
        ball->CreateFixture(&fixture);
        ball->SetLinearVelocity(b2Vec2(7.0f, 11.0f));
    }
};

// Seconds of the check world's steps: the frames timed whole, or the steps
// by their wrapper.
double playCheck(bool whole, double spanCost) {
    CheckWorld w;
    bench::timeBox2d(!whole);
    double sum = 0.0;
    for (int i = 0; i < kClockCheckSteps; ++i) {
        const double b0 = bench::box2dSeconds();
        const double t0 = whole ? bench::nowSeconds() : 0.0;
        w.world.Step(engine::kFixedStep, engine::kVelocityIterations, engine::kPositionIterations);
        const double t1 = whole ? bench::nowSeconds() : 0.0;
        sum += (whole ? t1 - t0 : bench::box2dSeconds() - b0) - spanCost;
    }
    bench::timeBox2d(true);
    return sum;
}

void BM_ClockCheck(benchmark::State& state) {
    bench::quietBox2dClock(true);
    const double spanCost = bench::box2dSpanCost();
    double engineSum = 0.0, box2dSum = 0.0;
    bool wholeFirst = true;
    for (auto _ : state) {
        double whole = 0.0, parts = 0.0;
        if (wholeFirst) {
            whole = playCheck(true, spanCost);
            parts = playCheck(false, spanCost);
        } else {
            parts = playCheck(false, spanCost);
            whole = playCheck(true, spanCost);
        }
        wholeFirst = !wholeFirst;
        state.SetIterationTime(whole / kClockCheckSteps);
        engineSum += whole;
        box2dSum += parts;
    }
    bench::quietBox2dClock(false);
    state.counters["ratio"] = box2dSum > 0.0 ? engineSum / box2dSum : 0.0;
    state.counters["span_ns"] = spanCost * 1e9;
}

// Heap calls in every step of a stage after its first, over the reference
// shot and random ones (near it and anywhere, as pullshot_trace plays):
// aiming, flight, hits, falls and destroys, the clear or the miss, up to
// the overlay. Only the steps that load a scene are left out.
//
// Counters: steps (measured), alloc_steps (of them, steps that allocated),
// allocs (blocks allocated in all), max_allocs (the most in one step),
// frees (blocks freed in all), all by the thread that steps;
// other_thread_allocs: blocks other threads of the program allocated
// meanwhile (none of the engine's: it steps on one thread).
constexpr int kHeapShots = 12;  // the reference shot and these many more

void BM_StepHeap(benchmark::State& state, std::string stage) {
    std::uint64_t steps = 0, allocSteps = 0, allocs = 0, maxAllocs = 0, frees = 0, others = 0;
    for (auto _ : state) {
        engine::Random random(1);
        for (int k = 0; k <= kHeapShots; ++k) {
            auto e = bench::bootedEngine();
            if (!e || !bench::enterScene(*e, stage)) {
                state.SkipWithError(("cannot load " + stage).c_str());
                return;
            }
            const game::Shot shot = game::variedShot(bench::referenceShot(*e, stage), static_cast<std::uint64_t>(k), random);
            bool first = true;
            game::SimulationOptions opt;
            opt.frameRate = 1.0f / engine::kFixedStep;
            opt.runFrame = [&](engine::Engine& eng, float dt) {
                const std::size_t scenes = eng.loadedScenes().size();
                const std::uint64_t all0 = bench::allocations();
                const std::uint64_t a0 = bench::allocationsHere(), f0 = bench::freesHere();
                eng.frame(dt);
                const std::uint64_t a = bench::allocationsHere() - a0, f = bench::freesHere() - f0;
                const std::uint64_t elsewhere = bench::allocations() - all0 - a;
                if (first || eng.loadedScenes().size() != scenes) {
                    first = false;
                    return;
                }
                ++steps;
                others += elsewhere;
                allocs += a;
                frees += f;
                if (a) ++allocSteps;
                maxAllocs = std::max(maxAllocs, a);
            };
            game::playShot(*e, shot, opt);
        }
    }
    game::resetStatics();
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["alloc_steps"] = static_cast<double>(allocSteps);
    state.counters["allocs"] = static_cast<double>(allocs);
    state.counters["max_allocs"] = static_cast<double>(maxAllocs);
    state.counters["frees"] = static_cast<double>(frees);
    state.counters["other_thread_allocs"] = static_cast<double>(others);
}

const bool registered = [] {
    benchmark::RegisterBenchmark("BM_ClockCheck", BM_ClockCheck)
        ->UseManualTime()
        ->Iterations(kShots)
        ->Repetitions(kTimeRuns)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
    for (int n = 1; n <= game::kStageCount; ++n) {
        const std::string stage = game::stageSceneName(n);
        benchmark::RegisterBenchmark(("BM_StageStep/" + stage).c_str(), BM_StageStep, stage)
            ->UseManualTime()
            ->Iterations(kShots)
            ->Repetitions(kTimeRuns)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMicrosecond);
    }
    for (int n = 1; n <= game::kStageCount; ++n) {
        const std::string stage = game::stageSceneName(n);
        benchmark::RegisterBenchmark(("BM_StepHeap/" + stage).c_str(), BM_StepHeap, stage)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
