#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Names.h"

namespace engine {

void AudioSource::play() { engine().audio().play(*this); }
void AudioSource::stop() { engine().audio().stop(*this); }
bool AudioSource::isPlaying() const { return engine().audio().isPlaying(*this); }
void AudioSource::onAttach() {
    if (playOnAwake) play();
}
void AudioSource::onDetach() { engine().audio().release(*this); }

// A clip id names a file in the audio folder: a plain name only.
std::string AudioSource::validate() {
    if (clip.empty() || isPlainName(clip)) return {};
    return "field \"clip\": expected a clip id (1 to 64 letters, digits, _ or -), got \"" + clip + "\"";
}

}  // namespace engine
