#pragma once
// The spine of the game: the shared state of the whole run, the music by
// stage band, and the half-second road from "clear"/"miss" to the overlays.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Watched.h"
#include "platform/math/Vec.h"

namespace engine {
class AudioSource;
}

namespace game {

// Stage statuses, compared by value (as views: the length is compared
// first, which the every-frame checks of the status make cheap).
inline constexpr std::string_view kStandBy = "standBy";
inline constexpr std::string_view kPlay = "play";
inline constexpr std::string_view kMiss = "miss";
inline constexpr std::string_view kMissPlay = "missPlay";
inline constexpr std::string_view kClear = "clear";
inline constexpr std::string_view kClearPlay = "clearPlay";
inline constexpr std::string_view kMenu = "menu";

// Keys of the two stored values.
inline constexpr const char* kClearStageKey = "clearStage";
inline constexpr const char* kUnitCountKey = "unitCount";

inline constexpr int kStartingLives = 3;       // lives of a new player
// Stored lives are kept within these (a hand-edited file may say anything;
// a miss must never wrap the count around).
inline constexpr int kFewestStoredLives = -1'000'000;
inline constexpr int kMostStoredLives = 1'000'000;
inline constexpr float kOverlayDelay = 0.5f;   // seconds from clear/miss to its overlay
inline constexpr int kClickSource = 5;         // director's audio source of the button click

class DirectorScript final : public engine::Behaviour {
public:
    // --- Shared state of the run. Build settings first.
    inline static std::string language = PULLSHOT_LANGUAGE;  // "english" or "japanese"
    inline static bool testFlag = PULLSHOT_TEST_FLAG;         // ads use the network's sample units
    // The pointer gesture, world units.
    inline static engine::Vec2 mouseDownPos{};
    inline static engine::Vec2 mouseDragPos{};
    inline static engine::Vec2 mouseUpPos{};
    inline static bool mouseDragFlag = false;
    inline static bool mouseUpFlag = false;
    // Every write of the stage status and of the stage played: what follows
    // them sleeps until it moves.
    inline static engine::WriteCount stateWrites;
    // Every write of the lives and of the stage played: what shows only them
    // sleeps on this one, so the status writes of a shot (the launch, the
    // clear) leave it asleep.
    inline static engine::WriteCount livesStageWrites;
    inline static engine::Watched<std::string> stageStatus{stateWrites};  // "" until the first stage or the menu button
    // The director object's audio sources: 0-4 music tracks, 5 the click.
    inline static std::vector<engine::AudioSource*> audioSources;
    inline static engine::Watched<int> unitCount{livesStageWrites, kStartingLives};  // lives left; may be 0 or negative
    // 1-60 on a stage, 0 in the menu, 61 at the ending.
    inline static engine::Watched<int, 2> playStage{stateWrites, livesStageWrites, 0};
    inline static int clearStage = 0;  // highest stage cleared
    inline static bool bgm1On = false, bgm2On = false, bgm3On = false, bgm4On = false, bgm5On = false;

    float time = 0.0f;  // seconds the current "clear" or "miss" has been seen

    void start() override;
    void update() override;

    // Plays the click; every on-screen button calls it before its action.
    static void Button();
    // The gesture record; they use only the shared state.
    static void mouseDown();
    static void mouseDrag();
    static void mouseUp();

    // Back to the values of the static initialiser (tests and tools that
    // run several games in one process).
    static void resetStatics();

private:
    void music();
    std::uint64_t musicWrites_ = ~std::uint64_t{0};  // livesStageWrites when the music last followed it
    enum class Road : std::uint8_t { kNone, kClear, kMiss };  // on the way to no overlay, "clear"'s or "miss"'s
    Road road_ = Road::kNone;
    std::uint64_t roadWrites_ = ~std::uint64_t{0};  // stateWrites when road_ was worked out
};

}  // namespace game
