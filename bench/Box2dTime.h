#pragma once
// Box2D's own share of the engine's step, measured in place: the benchmark
// program is linked with b2World::Step wrapped (see CMakeLists.txt), so
// every Box2D step the engine takes is timed where it runs, on the engine's
// own world, with whatever scripts did to it before.
#include <cstdint>

namespace bench {

// Seconds spent inside b2World::Step so far, and its calls.
double box2dSeconds();
std::uint64_t box2dSteps();
// The time the wrapper's own clock reads add to a span timed around a
// Box2D step (measured once): taken off the engine's side.
double box2dWrapperCost();

// While on, Box2D's profile clock (gettimeofday, read a dozen times a
// step for figures nobody here reads) returns at once, so its reads do not
// pad Box2D's side of the comparison. Physics is unaffected.
void quietBox2dClock(bool on);

}  // namespace bench
