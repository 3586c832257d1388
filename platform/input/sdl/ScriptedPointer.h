#pragma once
// Pointer input written out ahead: presses, drags and releases at world
// positions on given frames, for screenshots and measured runs. Parsed
// from "press X,Y@F", "drag X,Y@F" and "release X,Y@F".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Vec.h"

namespace engine {
class Engine;
}

namespace engine::sdl {

struct ScriptedEvent {
    enum Kind { Press, Drag, Release } kind;
    Vec2 world;
    std::uint64_t frame;  // handed to the engine before this frame (from 0)
};

// Frames and places a script may name: a day of frames at 60 a second is
// far less, and both stay exact in a float.
constexpr std::uint64_t kMaxScriptFrame = 10'000'000;
constexpr float kMaxScriptCoordinate = 1000.0f;  // world units

class ScriptedPointer {
public:
    // kind: "press", "drag" or "release"; value: "X,Y@F". Empty when all is
    // well, else what was expected.
    static std::string parse(const std::string& kind, const std::string& value, ScriptedEvent& out);
    std::string add(const std::string& kind, const std::string& value);
    void add(ScriptedEvent e) { events_.push_back(e); }
    // Queues the events of this frame, through the main camera.
    void feed(Engine& engine, std::uint64_t frame) const;
    std::uint64_t lastFrame() const;
    bool empty() const { return events_.empty(); }

private:
    std::vector<ScriptedEvent> events_;
};

}  // namespace engine::sdl
