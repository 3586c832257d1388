#pragma once
// The audio device on SDL2_mixer. Every audio source plays its own clip on
// a channel of its own, so effects overlap freely and a looping source
// loops; play() starts the clip again from its beginning. Clips are
// <folder>/<id>.wav unless the manifest names another file (the music may
// be Ogg Vorbis), loaded on first use.
//
// Music and sound can be switched off: a silenced source still plays, at
// volume 0, so the game sees exactly what it would with sound on.
#include <filesystem>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audio/AudioDevice.h"

struct Mix_Chunk;

namespace engine::sdl {

class SdlAudio final : public AudioDevice {
public:
    // musicClips: the ids of the clips that are music (the rest are sound
    // effects); a looping source counts as music too.
    SdlAudio(std::filesystem::path folder, std::set<std::string> musicClips, std::ostream& warnings);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the sound output; without one (no audio device) it goes on
    // with SDL's silent dummy output, so clips still take their time.
    // Until then sources play silently, and those still playing start
    // when it opens: the window need not wait for the sound.
    bool open();
    // The files of clips that are not <id>.wav: id -> file in the folder.
    void setClipFiles(std::map<std::string, std::string> files) { clipFiles_ = std::move(files); }
    bool isOpen() const { return open_; }

    void play(const AudioSource& source) override;
    void stop(const AudioSource& source) override;
    bool isPlaying(const AudioSource& source) const override;
    void release(const AudioSource& source) override;
    void setPaused(bool paused) override;
    bool paused() const { return paused_; }

    void setDucked(bool ducked) override;
    bool ducked() const { return ducked_; }

    // Off: nothing of that kind is heard. Sound off silences everything.
    void setMusicOn(bool on);
    void setSoundOn(bool on);
    bool musicOn() const { return musicOn_; }
    bool soundOn() const { return soundOn_; }

    // The volume a source is heard at now, 0..1 (tests, tools).
    float audibleVolume(const AudioSource& source) const;

private:
    Mix_Chunk* clip(const std::string& id);
    int channelOf(const AudioSource& source) const;
    bool isMusic(const AudioSource& source) const;
    void applyVolume(int channel, const AudioSource& source);
    void applyVolumes();
    int freeChannel();

    std::filesystem::path folder_;
    std::set<std::string> musicClips_;
    std::map<std::string, std::string> clipFiles_;
    std::ostream& warnings_;
    bool open_ = false;
    bool paused_ = false;
    bool musicOn_ = true, soundOn_ = true;
    bool ducked_ = false;
    std::unordered_map<std::string, Mix_Chunk*> clips_;  // null: the clip could not be loaded
    std::vector<const AudioSource*> owners_;             // by channel
    std::unordered_map<const AudioSource*, int> channels_;
    // Sources whose clip is missing count as playing until stopped, as on
    // the null device.
    std::unordered_set<const AudioSource*> silent_;
};

}  // namespace engine::sdl
