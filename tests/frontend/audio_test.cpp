// Every generated clip, music in Ogg Vorbis and effects in WAV, loads and
// plays through the game's own audio on a real (dummy) output.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/app/sdl/Resources.h"
#include "platform/audio/sdl/SdlAudio.h"
#include "support/Probe.h"

namespace {

namespace sdl = engine::sdl;

// Reads the asset manifest, opens the SDL audio and plays each listed clip from an AudioSource of
// its own. The manifest reader and the audio write to the same warnings stream, so the last check
// covers both. The audio is declared before the engine that keeps a pointer to it, and so outlives
// it.
TEST(Audio, EveryGeneratedClipLoadsAndPlays) {
    // Must come before open(), which starts the audio driver.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    std::ostringstream warnings;
    const sdl::Manifest manifest = sdl::Manifest::read(PULLSHOT_ASSETS_DIR, warnings);
    ASSERT_TRUE(manifest.found) << warnings.str();
    ASSERT_FALSE(manifest.clipFiles.empty());

    sdl::SdlAudio audio(std::filesystem::path(PULLSHOT_ASSETS_DIR) / "audio", manifest.musicClips, warnings);
    audio.setClipFiles(manifest.clipFiles);
    ASSERT_TRUE(audio.open()) << warnings.str();
    engine::EngineConfig cfg;
    cfg.scenesDir = PULLSHOT_SCENES_DIR;
    cfg.audio = &audio;
    engine::Engine e(testing_support::probeRegistry(), cfg);
    engine::GameObject& speaker = e.createObject("Speaker");
    bool sawOgg = false;
    for (const auto& [id, file] : manifest.clipFiles) {
        // Names the clip and its file in a failure message, as one loop checks them all.
        SCOPED_TRACE(id + " (" + file + ")");
        sawOgg = sawOgg || file.ends_with(".ogg");
        auto& source = e.addComponent<engine::AudioSource>(speaker, "AudioSource");
        source.clip = id;
        source.play();
        EXPECT_TRUE(audio.isPlaying(source));
    }
    // At least one .ogg file must be present exactly when the build is set to store music as Ogg.
    EXPECT_EQ(sawOgg, std::string(PULLSHOT_MUSIC_FORMAT) == "ogg") << "music stored as " << PULLSHOT_MUSIC_FORMAT;
    EXPECT_EQ(warnings.str(), "");
}

}  // namespace
