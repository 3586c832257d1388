// The wrappers of b2World::Step and b2Body::SetTransform (linked with
// --wrap, so the engine's calls come here and go on to Box2D's own).
#include "bench/Box2dTime.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include <box2d/box2d.h>

extern "C" void __real__ZN7b2World4StepEfii(b2World* world, float dt, int32 velocityIterations,
                                            int32 positionIterations);
extern "C" void __real__ZN6b2Body12SetTransformERK6b2Vec2f(b2Body* body, const b2Vec2& position, float angle);

namespace {
double gSeconds = 0.0;
std::uint64_t gSteps = 0;
double gTeleportSeconds = 0.0;
std::uint64_t gTeleports = 0;

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double median(std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}
}  // namespace

extern "C" void __wrap__ZN7b2World4StepEfii(b2World* world, float dt, int32 velocityIterations,
                                            int32 positionIterations) {
    const double t0 = now();
    __real__ZN7b2World4StepEfii(world, dt, velocityIterations, positionIterations);
    gSeconds += now() - t0;
    ++gSteps;
}

extern "C" void __wrap__ZN6b2Body12SetTransformERK6b2Vec2f(b2Body* body, const b2Vec2& position, float angle) {
    const double t0 = now();
    __real__ZN6b2Body12SetTransformERK6b2Vec2f(body, position, angle);
    gTeleportSeconds += now() - t0;
    ++gTeleports;
}

namespace bench {

double box2dSeconds() { return gSeconds; }
std::uint64_t box2dSteps() { return gSteps; }
double box2dTeleportSeconds() { return gTeleportSeconds; }
std::uint64_t box2dTeleports() { return gTeleports; }

double box2dWrapperCost() {
    static const double cost = [] {
        // An empty wrapped span inside a timed one, as in a measured step:
        // outer minus inner is what the wrapper adds to the outer.
        std::vector<double> extra;
        for (int i = 0; i < 20001; ++i) {
            const double t0 = now();
            const double w0 = now();
            const double w1 = now();
            const double t1 = now();
            extra.push_back((t1 - t0) - (w1 - w0));
        }
        return median(extra);
    }();
    return cost;
}

double box2dSpanCost() {
    static const double cost = [] {
        std::vector<double> span;
        for (int i = 0; i < 20001; ++i) {
            const double w0 = now();
            const double w1 = now();
            span.push_back(w1 - w0);
        }
        return median(span);
    }();
    return cost;
}

}  // namespace bench
