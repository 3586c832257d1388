#pragma once
// A fingerprint of everything a shot moves: every object's world pose,
// scale and active state, and every body's speed, bit for bit. Two runs (or
// two builds of the engine) that agree on it after every step played the
// same physics.
#include <cstdint>

#include "platform/engine/Engine.h"

namespace game {

std::uint64_t hashWorld(const engine::Engine& e);

}  // namespace game
