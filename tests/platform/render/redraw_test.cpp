// The picture drawn by changed rectangles is, frame by frame and pixel for
// pixel, the picture of the same frame drawn whole: through a stage's
// shot (the scene fading in, the ball, moving panels, the camera shaking
// at the clear, the confetti and the result card over a board that still
// moves) and on the menu. Two views of one engine draw every frame, one
// keeping its picture, the other drawing everything.
#include <gtest/gtest.h>

#if PULLSHOT_HAVE_FRONTEND

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/DirectorScript.h"
#include "game/Game.h"
#include "game/Simulation.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/app/sdl/Session.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneLibrary.h"
#include "support/CaseName.h"

namespace {

using engine::sdl::GameView;
using engine::sdl::Screen;

constexpr int kWidth = 360, kHeight = 640;  // pixels: a small view keeps the comparison quick
constexpr float kFrameRate = 60.0f;
constexpr int kFramesAfter = 60;  // frames played on once the result card is up
constexpr int kMenuFrames = 200;

struct Case {
    const char* scene;
    const char* what;
    bool shakes = false;  // the clear shakes the camera: frames made by moving the kept picture
};

class Redrawn : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        game::resetStatics();
        engine::sdl::SessionOptions opt;
        opt.offscreen = true;
        opt.size = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
        opt.sound = false;
        opt.saveProgress = false;
        opt.builtScenes = PULLSHOT_SCENES_DIR;
        opt.builtAssets = PULLSHOT_ASSETS_DIR;
        std::string err;
        session_ = engine::sdl::Session::open(game::registry(), opt, std::cerr, &err);
        ASSERT_TRUE(session_) << err;
        ASSERT_TRUE(game::boot(session_->engine(), &err)) << err;
        wholeScreen_ = Screen::offscreen(kWidth, kHeight, &err);
        ASSERT_TRUE(wholeScreen_) << err;
        engine::sdl::GameViewParts parts;
        parts.ads = session_->ads();
        const engine::sdl::Manifest manifest = engine::sdl::Manifest::read(session_->resources().assets, std::cerr);
        whole_ = std::make_unique<GameView>(session_->engine(), *wholeScreen_, session_->resources(), manifest, std::cerr,
                                            parts);
        whole_->redrawAll(true);
    }
    void TearDown() override {
        whole_.reset();
        wholeScreen_.reset();
        session_.reset();
        game::resetStatics();
    }

    // One frame of the engine, drawn by both views and compared.
    void frame(engine::Engine& e) {
        if (engine::LocalAdNetwork* ads = session_->ads()) ads->poll();
        e.frame(1.0f / kFrameRate);
        session_->view().draw();
        whole_->draw();
        std::string err;
        int w = 0, h = 0;
        ASSERT_TRUE(session_->screen().readPixels(kept_, w, h, &err)) << err;
        ASSERT_TRUE(wholeScreen_->readPixels(drawn_, w, h, &err)) << err;
        session_->screen().present();
        wholeScreen_->present();
        const auto& stats = session_->view().redraw().stats();
        if (!stats.whole) ++partial_;
        if (stats.moved.x != 0 || stats.moved.y != 0) ++moved_;
        fromUnder_ += stats.fromUnder;
        int differ = 0, x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
                if (std::equal(kept_.begin() + static_cast<std::ptrdiff_t>(i), kept_.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                               drawn_.begin() + static_cast<std::ptrdiff_t>(i)))
                    continue;
                ++differ;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        if (differ > 0 && failures_.size() < 5) {
            std::ostringstream out;
            out << "frame " << frames_ << ": " << differ << " pixels differ in [" << x0 << "," << y0 << " - " << x1 << ","
                << y1 << "]" << (stats.whole ? " (drawn whole)" : "");
            failures_.push_back(out.str());
        }
        differing_ += differ > 0;
        ++frames_;
    }

    void play(const std::string& scene) {
        engine::Engine& e = session_->engine();
        // The banner is up first, as it is in play. It loads on a thread of
        // its own, which could show it between the two views' draws.
        for (int i = 0; i < 500 && session_->ads() && !session_->ads()->bannerShown(); ++i) {
            session_->ads()->poll();
            e.frame(1.0f / kFrameRate);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        game::DirectorScript::playStage = game::stageNumber(scene).value_or(0);
        ASSERT_TRUE(e.loadSceneNow(scene, engine::LoadMode::Replace));
        if (scene == "Menu") {
            for (int i = 0; i < kMenuFrames; ++i) frame(e);
            return;
        }
        const engine::SceneDesc& desc = e.scenes().scene(scene);
        ASSERT_TRUE(desc.shot) << scene << " has no reference shot";
        game::SimulationOptions opt;
        opt.frameRate = kFrameRate;
        opt.runFrame = [&](engine::Engine& eng, float) { frame(eng); };
        const game::SimulationResult r = game::playShot(e, {desc.shot->drag, desc.shot->releaseAt}, opt);
        EXPECT_EQ(r.outcome, "clear");
        for (int i = 0; i < kFramesAfter; ++i) frame(e);
    }

    std::unique_ptr<engine::sdl::Session> session_;
    std::unique_ptr<Screen> wholeScreen_;
    std::unique_ptr<GameView> whole_;
    std::vector<std::uint8_t> kept_, drawn_;
    std::vector<std::string> failures_;
    int frames_ = 0, differing_ = 0, partial_ = 0, moved_ = 0, fromUnder_ = 0;
};

TEST_P(Redrawn, EveryFrameAsIfDrawnWhole) {
    play(GetParam().scene);
    std::string report;
    for (const std::string& f : failures_) report += "\n  " + f;
    EXPECT_EQ(differing_, 0) << differing_ << " of " << frames_ << " frames differ:" << report;
    // Not drawn whole all along: the changed rectangles were put to work.
    EXPECT_GT(partial_, frames_ / 4) << "of " << frames_ << " frames";
    if (std::string(GetParam().scene) != "Menu") {
        // The scene fading in, the confetti, the card easing in over the
        // dimming sheet.
        EXPECT_GT(fromUnder_, 40) << "frames made from the picture under the sheet or the confetti";
    }
    if (GetParam().shakes) {
        EXPECT_GT(moved_, 5) << "frames made by moving the picture with the shake";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, Redrawn,
                         ::testing::Values(Case{"Stage1", "a clear with the camera shaking", true},
                                           Case{"Stage9", "moving panels under the card"},
                                           Case{"Stage52", "the heaviest frames", true},
                                           Case{"Menu", "the stage select"}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return testing_support::caseName(std::string(info.param.scene) + " " + info.param.what);
                         });

}  // namespace

#endif
