#pragma once
// Box2D's own share of the engine's step, measured in place: the benchmark
// program is linked with b2World::Step and b2Body::SetTransform wrapped (see
// CMakeLists.txt), so every Box2D step the engine takes, and every teleport
// of a body a script put somewhere, is timed where it runs, on the engine's
// own world, with whatever scripts did to it before. Box2D's other calls
// that change the world (a rescaled body's shape rebuilt, mass resets,
// enabling, a fall's filter, bodies and fixtures made or destroyed) are
// wrapped and timed the same way.
#include <cstdint>

namespace bench {

// Seconds spent inside b2World::Step so far, and its calls.
double box2dSeconds();
std::uint64_t box2dSteps();
// Seconds spent inside b2Body::SetTransform so far, and its calls: the
// teleports of the bodies the stage scripts move. A bare Box2D program
// simulating the same world makes the same calls.
double box2dTeleportSeconds();
std::uint64_t box2dTeleports();
// Seconds spent inside Box2D's other calls that change the world, and
// their calls (the engine's own; Box2D's calls inside them are in them).
double box2dRebuildSeconds();
std::uint64_t box2dRebuilds();
// While off, the wrapped calls are only counted, with no clock read in or
// around them: a play of a shot timed whole, frame by frame, is then not
// padded by the reads of Box2D's side. On at the start.
void timeBox2d(bool on);
// What an empty span between two clock reads measures, measured once: a
// mean over many spans, as the figures it comes off are.
double box2dSpanCost();
// While on, Box2D's profile clock (gettimeofday, read a dozen times a
// step for figures nobody here reads) returns at once, so its reads do not
// pad Box2D's side of the comparison. Physics is unaffected.
void quietBox2dClock(bool on);

}  // namespace bench
