#pragma once
// Plays nothing, records everything: the backend of headless runs and tests.
// A source counts as playing from play() until stop(), as clip lengths are
// unknown here.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace engine {

class NullAudio final : public AudioDevice {
public:
    struct Event {
        std::string clip;
        bool play;            // false: stop
        const AudioSource* source;
    };

    void play(const AudioSource& source) override;
    void stop(const AudioSource& source) override;
    bool isPlaying(const AudioSource& source) const override;
    void release(const AudioSource& source) override;
    void setDucked(bool ducked) override { ducked_ = ducked; }
    bool ducked() const { return ducked_; }

    const std::vector<Event>& events() const { return events_; }
    void clear() { events_.clear(); }
    // How often this clip was started.
    int playCount(const std::string& clip) const;

private:
    std::vector<Event> events_;
    std::unordered_set<const AudioSource*> playing_;
    bool ducked_ = false;
};

}  // namespace engine
