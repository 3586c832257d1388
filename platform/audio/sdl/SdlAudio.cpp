/*
 * Plays audio sources on mixer channels and keeps track of which source has which channel. play()
 * gets the clip from a cache, reuses the source's own channel or takes a free one, and records the
 * pair in both owners_ and channels_; a pair counts only while the two agree. A source with
 * nothing to play, because the output is closed or its clip did not load, waits in silent_ and
 * counts as playing. open() plays the waiting ones again. The pause, duck and switch flags can be
 * set before the output opens and apply to sounds started later.
 */
#include "platform/audio/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Names.h"

namespace engine::sdl {

namespace {
constexpr int kChannels = 32;       // sounds at once
// The game's clips are mono at 22050 Hz: mixing at their rate keeps them
// unconverted in memory, and SDL adapts the output to the device.
constexpr int kSampleRate = 22050;  // Hz
constexpr int kOutputs = 1;         // mono
constexpr int kChunkSamples = 512;  // per mixing buffer: about 23 ms
constexpr float kDuckedMusic = 0.3f;  // of the music's volume while ducked
}  // namespace

SdlAudio::SdlAudio(std::filesystem::path folder, std::set<std::string> musicClips, std::ostream& warnings)
    : folder_(std::move(folder)), musicClips_(std::move(musicClips)), warnings_(warnings) {}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    // Channels stop before their chunks are freed, and the chunks go before the mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : clips_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::open() {
    if (open_) return true;
    auto tryOpen = [] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, kOutputs, kChunkSamples) == 0) return true;
        // Gives the subsystem back, so that a second attempt initialises it afresh and picks up
        // the driver hint set in between.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    };
    if (!tryOpen()) {
        // Copied now, because the second attempt can overwrite SDL's error text.
        const std::string why = SDL_GetError();
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (!tryOpen()) {
            warnings_ << "pullshot: no sound output (" << why << "); playing silently\n";
            return false;
        }
        warnings_ << "pullshot: no sound output (" << why << "); playing on a silent one\n";
    }
    Mix_AllocateChannels(kChannels);
    owners_.assign(kChannels, nullptr);
    // Set before the replay below: play() checks it and would otherwise put every source straight
    // back into silent_.
    open_ = true;
    // What the game started before the output was there plays from now.
    const std::unordered_set<const AudioSource*> waiting = std::move(silent_);
    // The loop runs over its own set, since play() erases from silent_ and inserts into it again
    // when a clip fails to load.
    silent_.clear();
    for (const AudioSource* source : waiting) play(*source);
    if (paused_) Mix_Pause(-1);
    return true;
}

// Failures are cached as null as well, so a bad clip warns once and is not read from disk again.
Mix_Chunk* SdlAudio::clip(const std::string& id) {
    if (auto it = clips_.find(id); it != clips_.end()) return it->second;
    // Scenes are checked on load; this holds for ids from anywhere else.
    if (!isPlainName(id)) {
        warnings_ << "pullshot: clip \"" << escapeControls(id) << "\": not a plain clip id\n";
        clips_.emplace(id, nullptr);
        return nullptr;
    }
    const auto named = clipFiles_.find(id);
    const std::filesystem::path file = folder_ / (named != clipFiles_.end() ? named->second : id + ".wav");
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) warnings_ << "pullshot: clip \"" << id << "\": cannot load " << file.string() << " (" << Mix_GetError() << ")\n";
    clips_.emplace(id, chunk);
    return chunk;
}

// A pair outlives its sound: it lasts until another source takes the channel or this one is
// released. A result of 0 or more therefore does not mean that the source is sounding.
int SdlAudio::channelOf(const AudioSource& s) const {
    const auto it = channels_.find(&s);
    return it != channels_.end() && owners_[static_cast<std::size_t>(it->second)] == &s ? it->second : -1;
}

bool SdlAudio::isMusic(const AudioSource& s) const { return s.loop || musicClips_.count(s.clip) != 0; }

float SdlAudio::audibleVolume(const AudioSource& s) const {
    if (!soundOn_ || (isMusic(s) && !musicOn_)) return 0.0f;
    const float v = std::clamp(s.volume, 0.0f, 1.0f);
    // Music at volume 0.5 is heard at 0.15 while ducked, which applyVolume() turns into 19 of the
    // mixer's 128; an effect at 0.5 stays at 64.
    return ducked_ && isMusic(s) ? v * kDuckedMusic : v;
}

void SdlAudio::applyVolume(int channel, const AudioSource& s) {
    Mix_Volume(channel, static_cast<int>(std::lround(audibleVolume(s) * MIX_MAX_VOLUME)));
}

int SdlAudio::freeChannel() {
    // Mix_Playing() also counts paused channels, so a paused sound does not lose its channel as if
    // it were free.
    for (int c = 0; c < kChannels; ++c)
        if (!Mix_Playing(c)) return c;
    // All busy: the oldest sound gives way.
    const int oldest = Mix_GroupOldest(-1);
    if (oldest >= 0) Mix_HaltChannel(oldest);
    return oldest;
}

void SdlAudio::play(const AudioSource& s) {
    silent_.erase(&s);
    Mix_Chunk* chunk = open_ ? clip(s.clip) : nullptr;
    if (!chunk) {
        silent_.insert(&s);
        return;
    }
    int c = channelOf(s);
    // Stopping its own channel first makes the source start over instead of overlapping itself.
    if (c >= 0) Mix_HaltChannel(c);
    else c = freeChannel();
    if (c < 0) return;
    // The previous owner loses its entry, so that no two sources in channels_ point at the same
    // channel.
    if (const AudioSource* before = owners_[static_cast<std::size_t>(c)]; before && before != &s) channels_.erase(before);
    owners_[static_cast<std::size_t>(c)] = &s;
    channels_[&s] = c;
    // Set before the sound starts, so that a switched-off source is not heard briefly at the
    // channel's former volume.
    applyVolume(c, s);
    Mix_PlayChannel(c, chunk, s.loop ? -1 : 0);
    // setPaused() paused only what was playing at the time, so a sound started during a pause has
    // to be held here.
    if (paused_) Mix_Pause(c);
}

void SdlAudio::stop(const AudioSource& s) {
    silent_.erase(&s);
    if (const int c = channelOf(s); c >= 0) Mix_HaltChannel(c);
}

bool SdlAudio::isPlaying(const AudioSource& s) const {
    if (silent_.count(&s)) return true;
    const int c = channelOf(s);
    return c >= 0 && Mix_Playing(c) != 0;
}

// applyVolumes() reads through the pointers in channels_, so a source must be released before it
// is destroyed.
void SdlAudio::release(const AudioSource& s) {
    silent_.erase(&s);
    if (const int c = channelOf(s); c >= 0) {
        Mix_HaltChannel(c);
        owners_[static_cast<std::size_t>(c)] = nullptr;
    }
    channels_.erase(&s);
}

void SdlAudio::setPaused(bool paused) {
    paused_ = paused;
    // While closed only the flag is kept; open() acts on it.
    if (!open_) return;
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

void SdlAudio::applyVolumes() {
    for (const auto& [source, channel] : channels_)
        if (owners_[static_cast<std::size_t>(channel)] == source) applyVolume(channel, *source);
}

void SdlAudio::setMusicOn(bool on) {
    musicOn_ = on;
    applyVolumes();
}

void SdlAudio::setDucked(bool ducked) {
    ducked_ = ducked;
    applyVolumes();
}

void SdlAudio::setSoundOn(bool on) {
    soundOn_ = on;
    applyVolumes();
}

}  // namespace engine::sdl
