// The wrappers of b2World::Step, b2Body::SetTransform and Box2D's other
// calls that change the world (linked with --wrap, so the engine's calls
// come here and go on to Box2D's own).
#include "bench/Box2dTime.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include <box2d/box2d.h>

extern "C" void __real__ZN7b2World4StepEfii(b2World* world, float dt, int32 velocityIterations,
                                            int32 positionIterations);
extern "C" void __real__ZN6b2Body12SetTransformERK6b2Vec2f(b2Body* body, const b2Vec2& position, float angle);

// Box2D's other calls that change the world.
extern "C" void __real__ZN6b2Body13ResetMassDataEv(b2Body* body);
extern "C" void __real__ZN6b2Body11SetMassDataEPK10b2MassData(b2Body* body, const b2MassData* data);
extern "C" void __real__ZN6b2Body10SetEnabledEb(b2Body* body, bool flag);
extern "C" void __real__ZN6b2Body16SetFixedRotationEb(b2Body* body, bool flag);
extern "C" b2Fixture* __real__ZN6b2Body13CreateFixtureEPK12b2FixtureDef(b2Body* body, const b2FixtureDef* def);
extern "C" void __real__ZN6b2Body14DestroyFixtureEP9b2Fixture(b2Body* body, b2Fixture* fixture);
extern "C" b2Body* __real__ZN7b2World10CreateBodyEPK9b2BodyDef(b2World* world, const b2BodyDef* def);
extern "C" void __real__ZN7b2World11DestroyBodyEP6b2Body(b2World* world, b2Body* body);
extern "C" void __real__ZN9b2Fixture13SetFilterDataERK8b2Filter(b2Fixture* fixture, const b2Filter& filter);
extern "C" void __real__ZN14b2PolygonShape3SetEPK6b2Vec2i(b2PolygonShape* shape, const b2Vec2* points, int32 count);
extern "C" void __real__ZN14b2PolygonShape8SetAsBoxEffRK6b2Vec2f(b2PolygonShape* shape, float hx, float hy,
                                                                 const b2Vec2& center, float angle);

namespace {
double gSeconds = 0.0;
std::uint64_t gSteps = 0;
double gTeleportSeconds = 0.0;
std::uint64_t gTeleports = 0;

double gRebuildSeconds = 0.0;
std::uint64_t gRebuilds = 0;
bool gTiming = true;

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The usual value of a span: the mean of the spans, less those an
// interrupt or a switch stretched (over three times the median). Not the
// median itself: the clock moves in steps about as long as the spans
// measured (10 ns here, against 20-100 ns spans), so a median rounds to a
// step, while a mean over many spans that start at every phase of a step
// does not.
double typical(std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    const double cut = 3.0 * v[v.size() / 2];
    double sum = 0.0;
    std::size_t n = 0;
    for (const double x : v)
        if (x <= cut) {
            sum += x;
            ++n;
        }
    return sum / static_cast<double>(n);
}
}  // namespace

namespace {
// Times a call into the given sum and counts it; untimed, only counts it.
template <class F>
auto timed(double& seconds, std::uint64_t& calls, F&& call) {
    ++calls;
    if (!gTiming) return call();
    struct Done {
        double& seconds;
        double t0;
        ~Done() { seconds += now() - t0; }
    } done{seconds, now()};
    return call();
}
template <class F>
auto rebuild(F&& call) {
    return timed(gRebuildSeconds, gRebuilds, call);
}
}  // namespace

extern "C" void __wrap__ZN7b2World4StepEfii(b2World* world, float dt, int32 velocityIterations,
                                            int32 positionIterations) {
    timed(gSeconds, gSteps, [&] { __real__ZN7b2World4StepEfii(world, dt, velocityIterations, positionIterations); });
}

extern "C" void __wrap__ZN6b2Body12SetTransformERK6b2Vec2f(b2Body* body, const b2Vec2& position, float angle) {
    timed(gTeleportSeconds, gTeleports, [&] { __real__ZN6b2Body12SetTransformERK6b2Vec2f(body, position, angle); });
}

extern "C" void __wrap__ZN6b2Body13ResetMassDataEv(b2Body* body) {
    rebuild([&] { __real__ZN6b2Body13ResetMassDataEv(body); });
}
extern "C" void __wrap__ZN6b2Body11SetMassDataEPK10b2MassData(b2Body* body, const b2MassData* data) {
    rebuild([&] { __real__ZN6b2Body11SetMassDataEPK10b2MassData(body, data); });
}
extern "C" void __wrap__ZN6b2Body10SetEnabledEb(b2Body* body, bool flag) {
    rebuild([&] { __real__ZN6b2Body10SetEnabledEb(body, flag); });
}
extern "C" void __wrap__ZN6b2Body16SetFixedRotationEb(b2Body* body, bool flag) {
    rebuild([&] { __real__ZN6b2Body16SetFixedRotationEb(body, flag); });
}
extern "C" b2Fixture* __wrap__ZN6b2Body13CreateFixtureEPK12b2FixtureDef(b2Body* body, const b2FixtureDef* def) {
    return rebuild([&] { return __real__ZN6b2Body13CreateFixtureEPK12b2FixtureDef(body, def); });
}
extern "C" void __wrap__ZN6b2Body14DestroyFixtureEP9b2Fixture(b2Body* body, b2Fixture* fixture) {
    rebuild([&] { __real__ZN6b2Body14DestroyFixtureEP9b2Fixture(body, fixture); });
}
extern "C" b2Body* __wrap__ZN7b2World10CreateBodyEPK9b2BodyDef(b2World* world, const b2BodyDef* def) {
    return rebuild([&] { return __real__ZN7b2World10CreateBodyEPK9b2BodyDef(world, def); });
}
extern "C" void __wrap__ZN7b2World11DestroyBodyEP6b2Body(b2World* world, b2Body* body) {
    rebuild([&] { __real__ZN7b2World11DestroyBodyEP6b2Body(world, body); });
}
extern "C" void __wrap__ZN9b2Fixture13SetFilterDataERK8b2Filter(b2Fixture* fixture, const b2Filter& filter) {
    rebuild([&] { __real__ZN9b2Fixture13SetFilterDataERK8b2Filter(fixture, filter); });
}
extern "C" void __wrap__ZN14b2PolygonShape3SetEPK6b2Vec2i(b2PolygonShape* shape, const b2Vec2* points, int32 count) {
    rebuild([&] { __real__ZN14b2PolygonShape3SetEPK6b2Vec2i(shape, points, count); });
}
extern "C" void __wrap__ZN14b2PolygonShape8SetAsBoxEffRK6b2Vec2f(b2PolygonShape* shape, float hx, float hy,
                                                                 const b2Vec2& center, float angle) {
    rebuild([&] { __real__ZN14b2PolygonShape8SetAsBoxEffRK6b2Vec2f(shape, hx, hy, center, angle); });
}

namespace bench {

void timeBox2d(bool on) { gTiming = on; }

double box2dRebuildSeconds() { return gRebuildSeconds; }
std::uint64_t box2dRebuilds() { return gRebuilds; }

double box2dSeconds() { return gSeconds; }
std::uint64_t box2dSteps() { return gSteps; }
double box2dTeleportSeconds() { return gTeleportSeconds; }
std::uint64_t box2dTeleports() { return gTeleports; }

double box2dSpanCost() {
    static const double cost = [] {
        std::vector<double> span;
        for (int i = 0; i < 20001; ++i) {
            const double w0 = now();
            const double w1 = now();
            span.push_back(w1 - w0);
        }
        return typical(span);
    }();
    return cost;
}

}  // namespace bench
