#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace engine {

// Plays one clip through the engine's audio device.
class AudioSource final : public Component {
public:
    std::string clip;        // id of the sound
    bool loop = false;       // start again at the end
    float volume = 1.0f;     // 0..1
    bool playOnAwake = false;

    void play();             // from the beginning, also when already playing
    void stop();
    bool isPlaying() const;

    void onAttach() override;
    void onDetach() override;
    std::string validate() override;
};

}  // namespace engine
