#pragma once
// The last shot's path, kept faintly on the board after a miss: when the
// same stage is tried again its dots stand where the player flew, so the
// aim can be corrected, until the next launch.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Vec.h"

namespace game {

inline constexpr float kGhostDotSpacing = 0.3f;  // world units along the path
inline constexpr int kGhostDotsMax = 120;
// Points of path room taken at the start, so a shot's recording allocates
// nothing as it goes: a long flight (20 s at a point a frame) fits.
inline constexpr std::size_t kGhostPathRoom = 1200;

// On the persistent top bar: records the flight each frame.
class GhostPathScript final : public engine::Behaviour {
public:
    inline static std::vector<engine::Vec2> path;  // the last shot's, in world units
    inline static int pathStage = 0;               // the stage it was flown on
    inline static bool pathMissed = false;         // and it was a miss

    void start() override;
    void update() override;
    static void reset();

    std::size_t dotsShown() const { return dots_.size(); }

private:
    void showDots();
    void clearDots();
    void followStatus();
    void statusWritten();
    void record();  // the player's place, if it moved far enough
    // A point for a full path: it grows.
    [[gnu::noinline]] static void appendGrowing(engine::Vec2 p);
    // The status at the last look, if it is one acted on (the others are
    // all one to it: ""), as a view of its constant: no copy of the text.
    std::string_view seenStatus_;
    std::uint64_t seenWrites_ = ~std::uint64_t{0};  // the stage state's write count at the last look
    bool playing_ = false;                          // the status was "play" then
    std::vector<std::pair<std::uint64_t, engine::GameObject*>> dots_;  // the dots shown, by id
};

// Points of the path kGhostDotSpacing apart, from its start.
std::vector<engine::Vec2> ghostDots(const std::vector<engine::Vec2>& path);

}  // namespace game
