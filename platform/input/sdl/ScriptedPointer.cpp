/*
 * Reads pointer events from text, keeps them in the order they were added and hands them to the
 * engine by frame number. add() stores an event only once parse() accepts it; feed() then scans
 * the whole list for the frame it is given.
 */
#include "platform/input/sdl/ScriptedPointer.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/engine/Engine.h"
#include "platform/math/Parse.h"

namespace engine::sdl {

namespace {
using engine::parseFloat;
}  // namespace

// The event is overwritten from the start, so after an error it may hold part of the refused text.
std::string ScriptedPointer::parse(const std::string& kind, const std::string& value, ScriptedEvent& e) {
    e = {ScriptedEvent::Press, {}, 0};
    if (kind == "press") e.kind = ScriptedEvent::Press;
    else if (kind == "drag") e.kind = ScriptedEvent::Drag;
    else if (kind == "release") e.kind = ScriptedEvent::Release;
    else return "press, drag or release, got \"" + kind + "\"";
    // "1.5,-2@30" has its comma at 3 and its at sign at 6, which cuts out "1.5", "-2" and "30".
    const auto comma = value.find(','), at = value.find('@');
    const std::string expected = "X,Y@FRAME (world units within " + std::to_string(static_cast<int>(kMaxScriptCoordinate)) +
                                 ", a whole frame from 0 to " + std::to_string(kMaxScriptFrame) + "), got \"" + value + "\"";
    // With the at sign before the comma, the length of the second number would wrap around.
    if (comma == std::string::npos || at == std::string::npos || at < comma) return expected;
    float frame = 0.0f;
    // The frame is checked as a float before it becomes an integer.
    if (!parseFloat(value.substr(0, comma), e.world.x) || !parseFloat(value.substr(comma + 1, at - comma - 1), e.world.y) ||
        std::fabs(e.world.x) > kMaxScriptCoordinate || std::fabs(e.world.y) > kMaxScriptCoordinate ||
        !parseFloat(value.substr(at + 1), frame) || !(frame >= 0.0f) || frame > static_cast<float>(kMaxScriptFrame) ||
        frame != std::floor(frame))
        return expected;
    e.frame = static_cast<std::uint64_t>(frame);
    return {};
}

std::string ScriptedPointer::add(const std::string& kind, const std::string& value) {
    ScriptedEvent e{};
    std::string why = parse(kind, value, e);
    if (why.empty()) events_.push_back(e);
    return why;
}

// Only an exact match is fed: events of a frame the caller skips are not caught up later. Events
// sharing a frame go out in the order added, so a press must be added before its release.
void ScriptedPointer::feed(Engine& engine, std::uint64_t frame) const {
    for (const ScriptedEvent& e : events_) {
        if (e.frame != frame) continue;
        switch (e.kind) {
            case ScriptedEvent::Press: engine.pointerPress(e.world); break;
            case ScriptedEvent::Drag: engine.pointerMove(e.world); break;
            case ScriptedEvent::Release: engine.pointerRelease(e.world); break;
        }
    }
}

// Gives 0 for an empty script as well as for one that ends on frame 0; empty() tells them apart.
std::uint64_t ScriptedPointer::lastFrame() const {
    std::uint64_t last = 0;
    for (const ScriptedEvent& e : events_) last = std::max(last, e.frame);
    return last;
}

}  // namespace engine::sdl
