// The director: stored values at start, music bands, the half-second road
// from "clear" and "miss" to their overlays.
#include <gtest/gtest.h>

#include <climits>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/DirectorScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/store/KeyValueStore.h"
#include "support/GameTest.h"
#include "support/CaseName.h"

namespace {

using game::DirectorScript;
using testing_support::GameTest;

// Every test begins with a booted game on an empty store. Those that need stored values fill the
// store, then make a new engine and boot again.
class Director : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::string err;
        ASSERT_TRUE(game::boot(engine(), &err)) << err;
    }
    // Which of the five tracks were started and stopped in the last frame.
    std::string lastMusic() {
        std::string out;
        // Only starts are collected; stop events and other sounds are skipped. Names are joined,
        // so two tracks started in one frame would give "bgm2bgm3" and fail a comparison with a
        // single name.
        for (const auto& ev : audio().events())
            if (ev.clip.rfind("bgm", 0) == 0 && ev.play) out += ev.clip;
        return out;
    }
};

TEST_F(Director, FirstRunStartsWithNoStageClearedAndThreeLives) {
    EXPECT_EQ(DirectorScript::clearStage, 0);
    EXPECT_EQ(DirectorScript::unitCount, 3);
    EXPECT_EQ(DirectorScript::audioSources.size(), 6u);
    EXPECT_TRUE(object("Director").persistent());
}

TEST_F(Director, StoredValuesAreUsedAsTheyAreZeroAndNegativeIncluded) {
    memoryStore().setInt("clearStage", 12);
    memoryStore().setInt("unitCount", -1);
    // The running director has already read the store, so only a fresh engine and boot pick up the
    // values written above. The memory store is kept across this.
    makeEngine();
    ASSERT_TRUE(game::boot(engine()));
    EXPECT_EQ(DirectorScript::clearStage, 12);
    // A stored -1 is a real value and must not be replaced by the first-run default of 3.
    EXPECT_EQ(DirectorScript::unitCount, -1);
}

// A hand-edited store may hold any 32-bit value: the count is kept in
// range, so a miss never wraps it around (undefined behaviour at the lowest).
struct StoredLives {
    // The stored count, and what unitCount must be after boot has brought it into range.
    const char* name;
    int stored;
    int loaded;
};

class DirectorStoredLives : public Director, public ::testing::WithParamInterface<StoredLives> {};

TEST_P(DirectorStoredLives, AreKeptInRangeAndAMissTakesOne) {
    memoryStore().setInt("unitCount", GetParam().stored);
    makeEngine();
    ASSERT_TRUE(game::boot(engine()));
    EXPECT_EQ(DirectorScript::unitCount, GetParam().loaded);
    DirectorScript::stageStatus = game::kMiss;
    // Two frames of 0.3 s make 0.6 s, past the half second, so the miss has gone through and taken
    // its life.
    frames(2, 0.3f);
    EXPECT_EQ(DirectorScript::unitCount, GetParam().loaded - 1);
    EXPECT_EQ(memoryStore().getInt("unitCount"), GetParam().loaded - 1);
}

// The extremes are pulled in to the limits, while -7 lies within them and loads unchanged, going
// to -8 after the miss.
INSTANTIATE_TEST_SUITE_P(Table, DirectorStoredLives,
                         ::testing::Values(StoredLives{"Lowest", INT_MIN, game::kFewestStoredLives},
                                           StoredLives{"Highest", INT_MAX, game::kMostStoredLives},
                                           StoredLives{"Negative", -7, -7}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Band {
    int stage;
    const char* track;  // started on the first frame, "" for none
};

class MusicBand : public Director, public ::testing::WithParamInterface<Band> {};

TEST_P(MusicBand, StartsItsTrackOnceWhenTheBandChanges) {
    // Start from the menu's band (track 1 already playing).
    audio().clear();
    DirectorScript::playStage = GetParam().stage;
    frames(1);
    EXPECT_EQ(lastMusic(), GetParam().track);
    audio().clear();
    frames(3);
    EXPECT_EQ(lastMusic(), "");  // never restarted while the band holds
}

// Rows sit on both sides of each border: 20 and 21, 40 and 41, 60 and 61, 80 and 81. Up to 20,
// negatives included, track 1 is already playing, so nothing starts; 150 lies beyond the last band
// and starts nothing either.
INSTANTIATE_TEST_SUITE_P(Table, MusicBand,
                         ::testing::Values(Band{-4, ""}, Band{0, ""}, Band{20, ""}, Band{21, "bgm2"},
                                           Band{40, "bgm2"}, Band{41, "bgm3"}, Band{60, "bgm3"},
                                           Band{61, "bgm4"}, Band{80, "bgm4"}, Band{81, "bgm5"},
                                           Band{100, "bgm5"}, Band{150, ""}),
                         [](const auto& info) {
                             // Test names allow no minus sign and the track may be empty, hence
                             // numberName for -4 and "silence" for "".
                             return "Stage" + testing_support::numberName(info.param.stage) + "_" +
                                    testing_support::caseName(*info.param.track ? info.param.track : "silence");
                         });

TEST_F(Director, ChangingBandsStopsTheOtherTracksAndReturningRestartsTrackOne) {
    DirectorScript::playStage = 21;
    frames(1);
    // Sources are counted from 0 and tracks from 1, so source 1 plays bgm2.
    EXPECT_TRUE(DirectorScript::audioSources[1]->isPlaying());
    EXPECT_FALSE(DirectorScript::audioSources[0]->isPlaying());
    EXPECT_TRUE(DirectorScript::bgm2On && !DirectorScript::bgm1On);
    audio().clear();
    DirectorScript::playStage = 0;
    frames(1);
    // Returning to the first band has to start bgm1 again, because leaving it stopped the track.
    EXPECT_EQ(lastMusic(), "bgm1");
    EXPECT_FALSE(DirectorScript::audioSources[1]->isPlaying());
}

// On the road to an overlay the director is awake every frame: the music
// still follows a write of the stage, once.
TEST_F(Director, OnTheRoadToAnOverlayABandChangeStartsItsTrackOnce) {
    DirectorScript::stageStatus = game::kClear;
    // Frames are kept to 0.01 s so that the five in this test add up to 0.05 s, far short of the
    // half second at which the overlay would load and end the wait.
    frames(1, 0.01f);
    audio().clear();
    DirectorScript::playStage = 21;
    frames(1, 0.01f);
    EXPECT_EQ(lastMusic(), "bgm2");
    audio().clear();
    frames(3, 0.01f);
    EXPECT_EQ(lastMusic(), "");
    EXPECT_FALSE(engine().isLoaded("Clear"));
}

TEST_F(Director, ClearWaitsHalfASecondOfFrameTimeThenLoadsTheOverlayOnce) {
    DirectorScript::stageStatus = game::kClear;
    frames(7, 0.07f);  // 0.49 s
    EXPECT_FALSE(engine().isLoaded("Clear"));
    // The eighth frame brings the total to 0.56 s, past the half second.
    frames(1, 0.07f);
    EXPECT_TRUE(engine().isLoaded("Clear"));
    EXPECT_EQ(DirectorScript::stageStatus, game::kClearPlay);
    // The status is now kClearPlay, so further frames must not load a second overlay on top of the
    // first.
    frames(20);
    EXPECT_EQ(std::count(engine().loadedScenes().begin(), engine().loadedScenes().end(), "Clear"), 1);
}

TEST_F(Director, MissAfterTwoFramesOfAThirdOfASecondTakesOneLifeAndStoresIt) {
    DirectorScript::unitCount = 1;
    DirectorScript::stageStatus = game::kMiss;
    // A quarter second is exact in binary, so two frames give exactly 0.5 s: reaching the limit is
    // enough to load the overlay.
    frames(1, 0.25f);
    EXPECT_FALSE(engine().isLoaded("Miss"));
    frames(1, 0.25f);
    EXPECT_TRUE(engine().isLoaded("Miss"));
    EXPECT_EQ(DirectorScript::unitCount, 0);
    EXPECT_EQ(memoryStore().getInt("unitCount"), 0);
    // Tells a stored 0 apart from a key that was never written.
    EXPECT_TRUE(memoryStore().hasKey("unitCount"));
    EXPECT_EQ(DirectorScript::stageStatus, game::kMissPlay);
}

TEST(DirectorStore, ProgressAndLivesSurviveARestartOfTheGame) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("pullshot-director-" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same id may have left, which would spoil the
    // first-run count of 3.
    std::filesystem::remove_all(dir);
    // One run of the game on the store file: boot, then what the test asks.
    auto run = [&](const std::function<void(engine::Engine&)>& play) {
        // Declared before the engine, which gets a pointer to it, so the store is destroyed after
        // the engine.
        engine::FileStore store(dir / "store.txt");
        engine::EngineConfig cfg;
        cfg.store = &store;
        // Static members outlive an engine; without this reset the second run could find the 2 in
        // memory instead of in the file.
        game::resetStatics();
        engine::Engine e(game::registry(), cfg);
        ASSERT_TRUE(game::boot(e));
        play(e);
    };
    run([](engine::Engine& e) {
        game::DirectorScript::stageStatus = game::kMiss;
        // 30 frames of 0.02 s make 0.6 s, enough for the miss to take one of the three lives and
        // store the count.
        for (int i = 0; i < 30; ++i) e.frame(0.02f);
        EXPECT_EQ(game::DirectorScript::unitCount, 2);
    });
    // A new store object reads the same file; 3 here would mean that the count was never saved.
    run([](engine::Engine&) { EXPECT_EQ(game::DirectorScript::unitCount, 2); });
    game::resetStatics();
    std::filesystem::remove_all(dir);
}

}  // namespace
