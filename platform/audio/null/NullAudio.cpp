/*
 * Keeps two records: a log of plays and stops in the order they came, and the set of sources
 * playing now, which answers isPlaying().
 */
#include "platform/audio/null/NullAudio.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"

namespace engine {

void NullAudio::play(const AudioSource& s) {
    events_.push_back({s.clip, true, &s});
    playing_.insert(&s);
}
void NullAudio::stop(const AudioSource& s) {
    events_.push_back({s.clip, false, &s});
    playing_.erase(&s);
}
bool NullAudio::isPlaying(const AudioSource& s) const { return playing_.count(&s) != 0; }
// Logs no event and leaves earlier ones in place, so playCount() still counts clips of released
// sources.
void NullAudio::release(const AudioSource& s) { playing_.erase(&s); }
int NullAudio::playCount(const std::string& clip) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                          [&](const Event& e) { return e.play && e.clip == clip; }));
}

}  // namespace engine
