#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"

namespace engine {

void AudioSource::play() { engine().audio().play(*this); }
void AudioSource::stop() { engine().audio().stop(*this); }
bool AudioSource::isPlaying() const { return engine().audio().isPlaying(*this); }
void AudioSource::onAttach() {
    if (playOnAwake) play();
}
void AudioSource::onDetach() { engine().audio().release(*this); }

}  // namespace engine
