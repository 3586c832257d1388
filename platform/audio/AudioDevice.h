#pragma once
// The audio module: an interface with backends beside it (null here, SDL
// in the front end), so everything runs headless.
namespace engine {

class AudioSource;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void play(const AudioSource& source) = 0;
    virtual void stop(const AudioSource& source) = 0;
    virtual bool isPlaying(const AudioSource& source) const = 0;
    // The source is going away: forget it (and stop its sound).
    virtual void release(const AudioSource& source) = 0;
    // Pauses or resumes everything (the app went to the background).
    virtual void setPaused(bool /*paused*/) {}
    // Music plays softer while ducked (the game is paused beneath a menu).
    virtual void setDucked(bool /*ducked*/) {}
};

}  // namespace engine
