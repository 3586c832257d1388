// The front end's own pieces that need no window: ribbons of trails, the
// shrinking of images, the sound switches and their keys in the store.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>

#include <SDL.h>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/audio/sdl/SdlAudio.h"
#include "platform/render/sdl/Shrink.h"
#include "platform/app/sdl/SoundToggles.h"
#include "platform/render/sdl/Trails.h"
#include "platform/store/KeyValueStore.h"
#include "support/Probe.h"

namespace {

using engine::Vec2;
namespace sdl = engine::sdl;

// Checks the ribbon and trail code and the image shrinking on plain data, then the sound switches
// through a fixture with a closed audio device and a memory store. A press goes to SoundToggles,
// which writes the switch to the store and changes what SdlAudio reports as audible. The sources
// themselves go on playing.
TEST(Ribbon, NarrowsAndFadesTowardsItsOldEnd) {
    const std::vector<sdl::RibbonPoint> points = {{{0, 0}, 0.0f}, {{0, 10}, 0.5f}, {{0, 20}, 1.0f}};
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    sdl::ribbonGeometry(points, 8.0f, {255, 255, 255, 255}, v, idx);
    ASSERT_EQ(v.size(), 6u);
    // Three points leave two gaps, each with two triangles of three indices: 2 * 2 * 3 = 12.
    EXPECT_EQ(idx.size(), 12u);  // two triangles between each pair of points
    // Vertices 2i and 2i + 1 are the two sides of point i. The ribbon runs straight along y, so
    // its width is the difference in x alone.
    auto width = [&](int i) { return std::fabs(v[2 * i].position.x - v[2 * i + 1].position.x); };
    EXPECT_FLOAT_EQ(width(0), 0.0f);
    // The width grows with the point's second value: 0.5 * 8 = 4.
    EXPECT_FLOAT_EQ(width(1), 4.0f);
    EXPECT_FLOAT_EQ(width(2), 8.0f);
    EXPECT_LT(v[2].color.a, v[4].color.a);
    EXPECT_EQ(v[0].color.a, 0);
}

TEST(Ribbon, AStillTrailFadesAway) {
    sdl::Trail t;
    t.update({0, 0}, 0.0, true, 0.3f);
    t.update({1, 0}, 0.1, true, 0.3f);
    t.update({1, 0}, 0.2, false, 0.3f);
    // The update at 0.2 with false adds no point, and the two older ones are still within 0.3 s.
    EXPECT_EQ(t.points().size(), 2u);
    // The newest point dates from 0.1 and is now 0.35 s old, more than the 0.3 s it may live.
    t.update({1, 0}, 0.45, false, 0.3f);
    EXPECT_TRUE(t.empty());
}

TEST(Shrink, AveragesWithoutDarkeningSeeThroughEdges) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    auto* px = static_cast<Uint8*>(s->pixels);
    // Opaque red on the left, fully transparent black on the right.
    const Uint8 left[4] = {255, 0, 0, 255}, right[4] = {0, 0, 0, 0};
    // Rows are found through the pitch, since SDL may pad them beyond width * 4 bytes.
    for (int y = 0; y < 2; ++y) {
        std::memcpy(px + y * s->pitch, left, 4);
        std::memcpy(px + y * s->pitch + 4, right, 4);
    }
    SDL_Surface* small = sdl::shrinkSurface(s, 1, 1);
    ASSERT_NE(small, nullptr);
    const auto* p = static_cast<const Uint8*>(small->pixels);
    // Colour is weighted by alpha: the transparent black pixels add nothing, where a plain average
    // would give about 128.
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    // Alpha is averaged plainly: (255 + 0) / 2 = 127.5, so either rounding passes.
    EXPECT_NEAR(p[3], 128, 1);
    SDL_FreeSurface(small);
    SDL_FreeSurface(s);
}

class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        // A closed device: sources play silently, as with no sound output.
        audio_ = std::make_unique<sdl::SdlAudio>("/nonexistent", std::set<std::string>{"bgm1"}, warnings_);
        engine::EngineConfig cfg;
        cfg.scenesDir = PULLSHOT_SCENES_DIR;
        cfg.audio = audio_.get();
        cfg.store = &store_;
        engine_ = std::make_unique<engine::Engine>(testing_support::probeRegistry(), cfg);
        engine::GameObject& o = engine_->createObject("Speaker");
        music_ = &engine_->addComponent<engine::AudioSource>(o, "AudioSource");
        // This id is in the set of music clips given to SdlAudio above and "click" is not; that is
        // how the two kinds are told apart.
        music_->clip = "bgm1";
        click_ = &engine_->addComponent<engine::AudioSource>(o, "AudioSource");
        click_->clip = "click";
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 450, 800, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    // The engine goes first because it holds plain pointers to the audio and the store. The
    // renderer draws into surface_, so it goes before the surface.
    void TearDown() override {
        engine_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    Vec2 view() const { return {450, 800}; }

    std::ostringstream warnings_;
    engine::MemoryStore store_;
    std::unique_ptr<sdl::SdlAudio> audio_;
    std::unique_ptr<engine::Engine> engine_;
    // Both sources belong to engine_ and are gone once it is reset.
    engine::AudioSource* music_ = nullptr;
    engine::AudioSource* click_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(Sound, SwitchesAreOnUntilStoredOff) {
    // A key that was never stored counts as on.
    EXPECT_TRUE(sdl::storedSwitch(store_, sdl::kMusicOnKey));
    store_.setInt(sdl::kMusicOnKey, 0);
    EXPECT_FALSE(sdl::storedSwitch(store_, sdl::kMusicOnKey));
    EXPECT_TRUE(sdl::storedSwitch(store_, sdl::kSoundOnKey));
}

TEST_F(Sound, WithSoundOffNothingIsHeardButEverythingPlaysOn) {
    sdl::SoundToggles toggles(renderer_, *audio_, store_);
    toggles.setVisible(true);
    toggles.draw(view());
    music_->play();
    click_->play();
    // Without this check, the zero volumes below could pass for a source that was silent from the
    // start.
    ASSERT_GT(audio_->audibleVolume(*music_), 0.0f);

    EXPECT_TRUE(toggles.claim(sdl::SoundToggles::sound(view()).centre));
    EXPECT_EQ(store_.getInt(sdl::kSoundOnKey), 0);
    EXPECT_EQ(audio_->audibleVolume(*music_), 0.0f);
    EXPECT_EQ(audio_->audibleVolume(*click_), 0.0f);
    // The switch takes the volume away but does not stop the source.
    EXPECT_TRUE(music_->isPlaying());
    EXPECT_TRUE(click_->isPlaying());
    EXPECT_EQ(store_.getInt("clearStage"), 0);  // nothing else in the store changed
}

TEST_F(Sound, MusicOffSilencesOnlyTheMusic) {
    sdl::SoundToggles toggles(renderer_, *audio_, store_);
    toggles.setVisible(true);
    toggles.draw(view());
    EXPECT_TRUE(toggles.claim(sdl::SoundToggles::music(view()).centre));
    EXPECT_EQ(store_.getInt(sdl::kMusicOnKey), 0);
    EXPECT_EQ(audio_->audibleVolume(*music_), 0.0f);
    // click_ was never started here: audibleVolume() gives what a source would sound like, playing
    // or not.
    EXPECT_GT(audio_->audibleVolume(*click_), 0.0f);
    // Kept: a new run starts with the music off.
    sdl::SoundToggles again(renderer_, *audio_, store_);
    // The second SoundToggles takes its state from the same store and must not turn the music back
    // on.
    EXPECT_FALSE(audio_->musicOn());
}

TEST_F(Sound, DuckedMusicPlaysSofterAndTheEffectsAsBefore) {
    music_->play();
    click_->play();
    const float music = audio_->audibleVolume(*music_), click = audio_->audibleVolume(*click_);
    audio_->setDucked(true);
    EXPECT_GT(audio_->audibleVolume(*music_), 0.0f);
    EXPECT_LT(audio_->audibleVolume(*music_), 0.5f * music);
    EXPECT_EQ(audio_->audibleVolume(*click_), click);
    audio_->setDucked(false);
    // Exactly equal, so ducking must not leave a changed volume behind.
    EXPECT_EQ(audio_->audibleVolume(*music_), music);
}

TEST_F(Sound, HiddenSwitchesTakeNoPress) {
    sdl::SoundToggles toggles(renderer_, *audio_, store_);
    toggles.draw(view());
    EXPECT_FALSE(toggles.claim(sdl::SoundToggles::music(view()).centre));
    // Asks for the key itself, because storedSwitch() cannot tell a missing key from one stored as
    // on.
    EXPECT_FALSE(store_.hasKey(sdl::kMusicOnKey));
}

}  // namespace
