#pragma once
// Path movers: shuttle their object back and forth along a straight line by
// setting its world position each physics step (never through its body).
// Timed shuttles pause, then move for a fixed time per leg; bounded shuttles
// move horizontally between two fixed world x, holding their starting y.
#include <cstddef>

#include "platform/engine/Component.h"
#include "platform/math/Vec.h"

namespace game {

struct TimedShuttleMember {
    const char* name;
    engine::Vec2 legs[2];  // velocity of the first and the second leg, world units per second
    float pause;           // seconds of standing still at the start of each leg
    float legEnd;          // seconds from the start of a leg to its turn
};

inline constexpr TimedShuttleMember kTimedShuttles[] = {
    {"MoveDuScript", {{0.0f, -2.0f}, {0.0f, 2.0f}}, 0.5f, 1.5f},
    {"MoveUdScript", {{0.0f, 2.0f}, {0.0f, -2.0f}}, 0.5f, 1.5f},
    {"MoveLrScript", {{-2.0f, 0.0f}, {2.0f, 0.0f}}, 0.5f, 1.5f},
    {"MoveRlScript", {{2.0f, 0.0f}, {-2.0f, 0.0f}}, 0.5f, 1.5f},
    {"MoveLdruScript", {{-2.0f, -2.0f}, {2.0f, 2.0f}}, 0.5f, 1.5f},
    {"MoveRuldScript", {{2.0f, 2.0f}, {-2.0f, -2.0f}}, 0.5f, 1.5f},
    {"MoveLurdScript", {{-2.0f, 2.0f}, {2.0f, -2.0f}}, 0.5f, 1.5f},
    {"MoveRdluScript", {{2.0f, -2.0f}, {-2.0f, 2.0f}}, 0.5f, 1.5f},
    {"MoveLddruuScript", {{-0.5f, -2.0f}, {0.5f, 2.0f}}, 2.0f, 5.0f},
};

// The step shared by every timed shuttle.
class TimedShuttleBase : public engine::Behaviour {
public:
    float time = 0.0f;  // seconds into the current leg

protected:
    // Inline in each member's fixed step.
    void step(const TimedShuttleMember& member);
    // One flag per leg, first and second; exactly one is true, the current
    // leg's. Members name them by direction.
    bool legFlags_[2] = {true, false};
};

template <std::size_t I>
class TimedShuttle : public TimedShuttleBase {
public:
    static constexpr const TimedShuttleMember& kMember = kTimedShuttles[I];

    // Each member's step has its numbers built in (made in Movers.cpp).
    void fixedUpdate() override;
};

// Each member names its leg flags; the first leg's is true at creation.
class MoveDuScript final : public TimedShuttle<0> {
public:
    bool& moveDownFlag = legFlags_[0];
    bool& moveUpFlag = legFlags_[1];
};
class MoveUdScript final : public TimedShuttle<1> {
public:
    bool& moveUpFlag = legFlags_[0];
    bool& moveDownFlag = legFlags_[1];
};
class MoveLrScript final : public TimedShuttle<2> {
public:
    bool& moveLeftFlag = legFlags_[0];
    bool& moveRightFlag = legFlags_[1];
};
class MoveRlScript final : public TimedShuttle<3> {
public:
    bool& moveRightFlag = legFlags_[0];
    bool& moveLeftFlag = legFlags_[1];
};
class MoveLdruScript final : public TimedShuttle<4> {
public:
    bool& moveLdFlag = legFlags_[0];
    bool& moveRuFlag = legFlags_[1];
};
class MoveRuldScript final : public TimedShuttle<5> {
public:
    bool& moveRuFlag = legFlags_[0];
    bool& moveLdFlag = legFlags_[1];
};
class MoveLurdScript final : public TimedShuttle<6> {
public:
    bool& moveLuFlag = legFlags_[0];
    bool& moveRdFlag = legFlags_[1];
};
class MoveRdluScript final : public TimedShuttle<7> {
public:
    bool& moveRdFlag = legFlags_[0];
    bool& moveLuFlag = legFlags_[1];
};
class MoveLddruuScript final : public TimedShuttle<8> {
public:
    bool& moveLdFlag = legFlags_[0];
    bool& moveRuFlag = legFlags_[1];
};

inline constexpr float kShuttleBound = 2.0f;  // world x of the turning points, either side of 0
inline constexpr float kShuttleSpeed = 2.0f;  // world units per second
inline constexpr float kShuttlePause = 0.5f;  // seconds after each turn

struct BoundedShuttleMember {
    const char* name;
    bool startsLeft;  // the left leg is current at creation
};

inline constexpr BoundedShuttleMember kBoundedShuttles[] = {
    {"MoveLrFixScript", true},
    {"MoveRlFixScript", false},
};

// The step shared by both bounded shuttles; they differ in the first leg.
class BoundedShuttleBase : public engine::Behaviour {
public:
    bool moveLeftFlag = false;
    bool moveRightFlag = false;
    float time = 0.0f;        // seconds since the last turn
    engine::Vec2 startPos{};  // world position on start; its y is held

    void start() override;
    void fixedUpdate() override;
};

template <std::size_t I>
class BoundedShuttle final : public BoundedShuttleBase {
public:
    static constexpr const BoundedShuttleMember& kMember = kBoundedShuttles[I];

    BoundedShuttle() {
        moveLeftFlag = kMember.startsLeft;
        moveRightFlag = !kMember.startsLeft;
    }
};

using MoveLrFixScript = BoundedShuttle<0>;
using MoveRlFixScript = BoundedShuttle<1>;

}  // namespace game
