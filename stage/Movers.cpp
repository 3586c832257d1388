#include "stage/Movers.h"

#include <iterator>
#include <utility>

#include "platform/engine/Engine.h"

namespace game {

[[gnu::always_inline]] inline void TimedShuttleBase::step(const TimedShuttleMember& m) {
    // A physics step's time is the fixed step, known here without asking.
    constexpr float dt = engine::kFixedStep;
    time += dt;
    const bool moves = time >= m.pause;
    const engine::Vec2 v = m.legs[legFlags_[0] ? 0 : 1];
    // The turn, which the move does not look at, goes first: the move is
    // then the step's last work, and a step that only waits saves nothing.
    if (time >= m.legEnd) {
        std::swap(legFlags_[0], legFlags_[1]);
        time = 0.0f;
    }
    // Adds to wherever the object is: a push shifts the whole path.
    if (moves) {
        engine::GameObject& o = gameObject();
        const engine::Vec2 p = o.position().xy();
        o.setPosition(engine::Vec2{p.x + v.x * dt, p.y + v.y * dt});
    }
}

template <std::size_t I>
void TimedShuttle<I>::fixedUpdate() {
    step(kMember);
}

static_assert(std::size(kTimedShuttles) == 9, "one line below for each timed shuttle");
template class TimedShuttle<0>;
template class TimedShuttle<1>;
template class TimedShuttle<2>;
template class TimedShuttle<3>;
template class TimedShuttle<4>;
template class TimedShuttle<5>;
template class TimedShuttle<6>;
template class TimedShuttle<7>;
template class TimedShuttle<8>;

void BoundedShuttleBase::start() { startPos = gameObject().position().xy(); }

void BoundedShuttleBase::fixedUpdate() {
    constexpr float dt = engine::kFixedStep;
    time += dt;
    engine::GameObject& o = gameObject();
    const bool moving = time > kShuttlePause;
    // The place is read again only after a write (under a parent the world
    // place read back is not always the one written).
    float x = o.position().x;
    // One leg at a time: the flags are only ever swapped, never both set.
    // The bounds are tested during the pause too: a shuttle placed beyond
    // its bound turns at once.
    if (!moveLeftFlag && !moveRightFlag) return;
    // Left is the right leg mirrored; negating a float is exact.
    const float dir = moveLeftFlag ? -1.0f : 1.0f;
    if (moving) {
        o.setPosition(engine::Vec2{x + dir * (kShuttleSpeed * dt), startPos.y});
        x = o.position().x;
    }
    if (dir * x > kShuttleBound) {
        std::swap(moveLeftFlag, moveRightFlag);
        time = 0.0f;
    }
}

}  // namespace game
