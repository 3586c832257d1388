#pragma once
// Progress beyond the cleared stages: a star for each stage cleared on its
// first try, and the run of misses that offers a hint. A try starts when a
// stage is entered from the menu or the stage before it; retries after a
// miss belong to the same try. Stars are kept in the store beside the
// progress, one key a stage ("star12": 1), which a build without stars
// reads and keeps without looking at them; a missing key is no star.
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace engine {
class KeyValueStore;
}

namespace game {

inline constexpr int kMissesForHint = 3;  // in a row on one stage

std::string starKey(int stage);
bool hasStar(const engine::KeyValueStore& store, int stage);
int starsEarned(const engine::KeyValueStore& store);  // of stages 1 to 60

// On the persistent top bar: watches the stage status each frame.
class ProgressScript final : public engine::Behaviour {
public:
    inline static int tryStage = 0;             // the stage of the try under way; 0 in the menu
    inline static bool missedThisTry = false;   // a life was lost on it
    inline static bool hintThisTry = false;     // a hint played it: no star
    inline static int missesInRow = 0;          // on this stage since its last clear
    inline static bool starEarned = false;      // the last clear earned its stage's star, stored when its card comes in
    inline static bool hintArmed = false;       // the next start of the stage plays the hint
    // The status at the last look, if it is one acted on below (the others
    // are all one to it: ""). A view of the status's constant: kept without
    // a copy of the text at every write.
    inline static std::string_view seenStatus;

    void update() override;

    static void reset();
};

}  // namespace game
