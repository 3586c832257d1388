// One physics step of a stage in flight: through the engine (a frame of
// exactly one step: behaviours, body sync, Box2D, contact delivery, the
// frame and GUI passes), beside the same Box2D world stepped alone.
//
// Each iteration is one shot: the stage loads, its reference shot is
// pulled and released, and at the launch the engine's Box2D world is copied
// body by body and fixture by fixture into a world of its own. Then the
// engine and the copy take turns stepping from that moment, every step
// timed alone; the panels that scripts move or turn get the same
// poses in the copy before each of its steps. Steps that end the shot (the
// clear, with its scene load) or remove a body are left out: they are not
// steady steps.
//
// Time: the engine's step. Counters: box2d_us (the copy's step), ratio
// (engine / Box2D alone), allocs_per_step (operator new calls in the
// engine's steady steps), steps (steady steps measured).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/BenchSupport.h"
#include "platform/engine/GameObject.h"

// --- Heap allocation count: every operator new of the program goes here.
namespace {
std::atomic<std::uint64_t> gAllocations{0};
}

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
// The replacements above allocate with malloc, so free is the match; GCC
// cannot tell once it has inlined a new into a delete.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace bench {
std::uint64_t allocations() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace bench

namespace {

using game::DirectorScript;

constexpr int kMaxSteps = 150;  // steady steps measured per shot at most
constexpr int kShots = 300;     // shots per stage: the time of each is its mean step

struct WorldCopy {
    std::unique_ptr<b2World> world;
    std::vector<std::pair<b2Body*, b2Body*>> kinematic;  // engine's body, its copy
};

// The same bodies, fixtures, mass and motion in a world of its own, in the
// same order (Box2D keeps the newest body first).
WorldCopy copyWorld(b2World& src) {
    auto dst = std::make_unique<b2World>(src.GetGravity());
    dst->SetAllowSleeping(src.GetAllowSleeping());
    dst->SetWarmStarting(src.GetWarmStarting());
    dst->SetContinuousPhysics(src.GetContinuousPhysics());
    dst->SetSubStepping(src.GetSubStepping());
    std::vector<b2Body*> bodies;
    std::vector<std::pair<b2Body*, b2Body*>> kinematic;
    for (b2Body* b = src.GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
        b2Body* b = *it;
        b2BodyDef d;
        d.type = b->GetType();
        d.position = b->GetPosition();
        d.angle = b->GetAngle();
        d.linearVelocity = b->GetLinearVelocity();
        d.angularVelocity = b->GetAngularVelocity();
        d.linearDamping = b->GetLinearDamping();
        d.angularDamping = b->GetAngularDamping();
        d.allowSleep = b->IsSleepingAllowed();
        d.awake = b->IsAwake();
        d.fixedRotation = b->IsFixedRotation();
        d.bullet = b->IsBullet();
        d.enabled = b->IsEnabled();
        d.gravityScale = b->GetGravityScale();
        b2Body* nb = dst->CreateBody(&d);
        if (d.type == b2_kinematicBody) kinematic.emplace_back(b, nb);
        std::vector<b2Fixture*> fixtures;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
        for (auto f = fixtures.rbegin(); f != fixtures.rend(); ++f) {
            b2FixtureDef fd;
            fd.shape = (*f)->GetShape();
            fd.friction = (*f)->GetFriction();
            fd.restitution = (*f)->GetRestitution();
            fd.restitutionThreshold = (*f)->GetRestitutionThreshold();
            fd.density = (*f)->GetDensity();
            fd.isSensor = (*f)->IsSensor();
            fd.filter = (*f)->GetFilterData();
            nb->CreateFixture(&fd);
        }
        if (b->GetType() == b2_dynamicBody) {
            b2MassData md;
            b->GetMassData(&md);
            nb->SetMassData(&md);
        }
    }
    return {std::move(dst), std::move(kinematic)};
}

// Loads the stage and plays its reference shot up to the launch. Returns
// false if the stage did not launch.
bool launch(engine::Engine& e, const std::string& stage) {
    if (!bench::enterScene(e, stage)) return false;
    engine::GameObject* player = e.findWithTag("Player");
    if (!player) return false;
    const engine::SceneDesc& desc = e.scenes().scene(stage);
    const engine::Vec2 drag = desc.shot ? desc.shot->drag : engine::Vec2{0.0f, -1.8f};
    const engine::Vec2 press = player->position().xy();
    e.step();
    e.pointerPress(press);
    e.step();
    for (int k = 1; k <= game::kDragMoves; ++k) {
        e.pointerMove(press + drag * (static_cast<float>(k) / game::kDragMoves));
        e.step();
    }
    e.pointerRelease(press + drag);
    for (int i = 0; i < 50 && DirectorScript::stageStatus != game::kPlay; ++i) e.step();
    return DirectorScript::stageStatus == game::kPlay;
}

void BM_StageStep(benchmark::State& state, std::string stage) {
    double engineSum = 0.0, box2dSum = 0.0;
    std::uint64_t steps = 0, allocs = 0;
    for (auto _ : state) {
        auto e = bench::bootedEngine();
        if (!e || !launch(*e, stage)) {
            state.SkipWithError(("cannot launch the shot on " + stage).c_str());
            break;
        }
        WorldCopy alone = copyWorld(e->physics().world());
        const std::size_t bodies = e->physics().bodyCount();
        // Panels that scripts move or turn are kinematic bodies set to their
        // new pose before each step; the copy gets the same poses, so that
        // Box2D alone does the same work.
        const std::size_t kin = alone.kinematic.size();
        std::vector<b2Transform> poses((kMaxSteps + 1) * kin);
        auto record = [&](int step) {
            for (std::size_t k = 0; k < kin; ++k)
                poses[static_cast<std::size_t>(step) * kin + k] = alone.kinematic[k].first->GetTransform();
        };
        auto replay = [&](int step) {
            for (std::size_t k = 0; k < kin; ++k) {
                const b2Transform& t = poses[static_cast<std::size_t>(step) * kin + k];
                b2Body* b = alone.kinematic[k].second;
                if (t.p != b->GetPosition() || t.q.s != b->GetTransform().q.s || t.q.c != b->GetTransform().q.c)
                    b->SetTransform(t.p, t.q.GetAngle());
            }
        };
        // One step each first, so both have their contacts and islands.
        e->step();
        record(0);
        replay(0);
        alone.world->Step(engine::kFixedStep, engine::kVelocityIterations, engine::kPositionIterations);

        // The two take turns step by step, so both run in the same state of
        // the machine and its caches.
        int n = 0;
        double engineTime = 0.0, aloneTime = 0.0;
        const std::size_t scenes = e->loadedScenes().size();
        for (; n < kMaxSteps; ++n) {
            const std::uint64_t a0 = bench::allocations();
            const double t0 = bench::nowSeconds();
            e->step();
            const double t1 = bench::nowSeconds();
            const std::uint64_t a1 = bench::allocations();
            if (DirectorScript::stageStatus != game::kPlay || e->loadedScenes().size() != scenes ||
                e->physics().bodyCount() != bodies)
                break;
            engineTime += t1 - t0;
            allocs += a1 - a0;
            record(n + 1);
            const double t2 = bench::nowSeconds();
            replay(n + 1);
            alone.world->Step(engine::kFixedStep, engine::kVelocityIterations, engine::kPositionIterations);
            aloneTime += bench::nowSeconds() - t2;
        }
        if (n == 0) {
            state.SetIterationTime(0.0);
            continue;
        }
        state.SetIterationTime(engineTime / n);
        engineSum += engineTime;
        box2dSum += aloneTime;
        steps += static_cast<std::uint64_t>(n);
    }
    game::resetStatics();
    if (steps == 0) return;
    state.counters["engine_us"] = engineSum / static_cast<double>(steps) * 1e6;
    state.counters["box2d_us"] = box2dSum / static_cast<double>(steps) * 1e6;
    state.counters["ratio"] = box2dSum > 0.0 ? engineSum / box2dSum : 0.0;
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
    state.counters["steps"] = static_cast<double>(steps);
}

const bool registered = [] {
    for (const auto& s : bench::benchStages())
        benchmark::RegisterBenchmark(("BM_StageStep/" + s.name).c_str(), BM_StageStep, s.name)
            ->UseManualTime()
            ->Iterations(kShots)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
