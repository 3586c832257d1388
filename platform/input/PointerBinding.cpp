/*
 * Looks up a behaviour's handlers by name, tells whether a world point falls on the object's box,
 * and calls the handlers. validate() must run before call() can reach a static handler on an
 * object without the behaviour, since it stores the type that call() falls back on. The instance
 * is looked up afresh at each call rather than kept, so no pointer to it can go stale.
 */
#include "platform/input/PointerBinding.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace engine {

Behaviour* PointerBinding::target() const {
    for (const auto& c : gameObject().components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && b->type().name == behaviour) return b;
    }
    return nullptr;
}

std::string PointerBinding::validate() {
    targetType_ = engine().registry().find(behaviour);
    if (!targetType_ || !targetType_->behaviour)
        return "field \"behaviour\": expected the class name of a behaviour, got \"" + behaviour + "\"";
    const bool onObject = target() != nullptr;
    for (const std::string* h : {&press, &drag, &release, &leave}) {
        if (h->empty()) continue;
        if (!targetType_->hasHandler(*h))
            return "handler \"" + *h + "\": " + behaviour + " has no such handler";
        if (!onObject && !targetType_->staticMethod(*h))
            return "handler \"" + *h + "\": the object carries no " + behaviour +
                   " (only handlers that use static state work without one)";
    }
    return {};
}

bool PointerBinding::hit(Vec2 w) const {
    if (surface) return true;
    const GameObject& o = gameObject();
    const Vec3 p = o.position();
    const Vec3 s = o.lossyScale();
    // A scale of zero leaves no box to hit and would divide by zero below.
    if (s.x == 0.0f || s.y == 0.0f) return false;
    // The negative angle undoes the object's turn, so the test runs in its own axes. Unturned at
    // (2, 0) with scale 2 and size 1, a point at x 2.9 gives 0.45 and hits; 3.1 gives 0.55 and
    // misses.
    const float r = -o.rotation() / kDegreesPerRadian;
    const float c = std::cos(r), sn = std::sin(r);
    const float dx = w.x - p.x, dy = w.y - p.y;
    const float lx = (c * dx - sn * dy) / s.x - offset.x;
    const float ly = (sn * dx + c * dy) / s.y - offset.y;
    return std::fabs(lx) <= size.x * 0.5f && std::fabs(ly) <= size.y * 0.5f;
}

void PointerBinding::call(const std::string& handler) {
    if (handler.empty()) return;
    Behaviour* b = target();
    if (b) {
        // An instance method wins over a static one of the same name.
        if (MethodFn m = b->type().method(handler)) {
            m(b);
            return;
        }
        if (StaticFn f = b->type().staticMethod(handler)) f();
        return;
    }
    // No instance here: only handlers that use nothing but static state.
    if (targetType_)
        if (StaticFn f = targetType_->staticMethod(handler)) f();
}

}  // namespace engine
