#pragma once
// The music and sound switches on the menu screen: two round buttons in the
// top right corner of the view. Each press flips one and keeps it in the
// game's key-value store under its own key, beside the progress.
#include <SDL_render.h>

#include "platform/math/Vec.h"
#include "platform/render/sdl/StillPicture.h"

namespace engine {
class KeyValueStore;
}

namespace engine::sdl {

class SdlAudio;

inline constexpr const char* kMusicOnKey = "musicOn";  // 1 on, 0 off; missing: on
inline constexpr const char* kSoundOnKey = "soundOn";  // 1 on, 0 off; missing: on

// A switch as stored: a missing key is on.
bool storedSwitch(const KeyValueStore& store, const char* key);

class SoundToggles {
public:
    // Applies the stored switches to the audio at once.
    SoundToggles(SDL_Renderer* renderer, SdlAudio& audio, KeyValueStore& store);

    // Shown only while visible (the menu is on screen).
    void setVisible(bool visible) { visible_ = visible; }
    bool visible() const { return visible_; }
    // What they show: changes when they are shown, hidden or switched.
    std::uint64_t key() const;
    void draw(Vec2 viewSize);
    // A press at a pixel of the view; true if it hit a switch (and flipped it).
    bool claim(Vec2 viewPixel);

    struct Button {
        Vec2 centre;   // view pixels
        float radius;  // view pixels
    };
    // The music switch, then the sound switch.
    static Button music(Vec2 viewSize);
    static Button sound(Vec2 viewSize);

private:
    // Both switches, in a picture whose origin is at `origin` of the view.
    void paint(Vec2 view, Vec2 origin);

    SDL_Renderer* renderer_;
    SdlAudio& audio_;
    KeyValueStore& store_;
    bool visible_ = false;
    Vec2 viewSize_{};
    StillPicture picture_;  // drawn again only when a switch flips
};

}  // namespace engine::sdl
