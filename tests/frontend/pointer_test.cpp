// The one pointer path from SDL's mouse and touch events to the game:
// window points through the letterbox to the view and the main camera into
// the world; a press in a bar hits nothing; made-up mouse events from
// touches, a second finger and the mouse during a touch are ignored.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <SDL_events.h>
#include <SDL_mouse.h>
#include <SDL_touch.h>

#include "platform/engine/Engine.h"
#include "platform/render/sdl/Letterbox.h"
#include "platform/input/sdl/PointerInput.h"
#include "support/GameTest.h"
#include "support/Probe.h"

namespace {

using engine::Vec2;
using engine::sdl::Letterbox;
using engine::sdl::PointerInput;

// Builds a left-button or motion event at window point p. SDL sets which to SDL_TOUCH_MOUSEID on
// mouse events it makes from touches, and fromTouch reproduces that mark. The casts drop
// fractions: 359.75 becomes 359.
SDL_Event mouse(Uint32 type, Vec2 p, bool fromTouch = false) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
        e.motion.x = static_cast<Sint32>(p.x), e.motion.y = static_cast<Sint32>(p.y);
    } else {
        e.button.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(p.x), e.button.y = static_cast<Sint32>(p.y);
    }
    return e;
}

// fraction: of the window, as SDL gives touches.
SDL_Event finger(Uint32 type, Vec2 fraction, SDL_FingerID id = 1) {
    SDL_Event e{};
    e.type = type;
    // Fingers built here share one touch device, so two of them differ by fingerId alone. The id
    // must not equal SDL_MOUSE_TOUCHID, which marks touches made from the mouse.
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = fraction.x, e.tfinger.y = fraction.y;
    return e;
}

// A test calls window() first, then feed(), then reads the engine's pointer state and the probe's
// log. feed() maps through the box that window() stored, so events sent earlier would go through a
// default Letterbox.
class Pointer : public ::testing::Test {
protected:
    void SetUp() override {
        // The log outlives a single test, so an entry left by an earlier one would be counted by
        // logged().
        testing_support::probeLog().clear();
        engine::EngineConfig cfg;
        cfg.scenesDir = PULLSHOT_SCENES_DIR;
        cfg.extraSceneDirs = {testing_support::kFixtureScenes};
        // A camera at the origin and the probe's 2 x 2 hit box around it.
        engine_ = std::make_unique<engine::Engine>(testing_support::probeRegistry(), cfg);
        std::string err;
        ASSERT_TRUE(engine_->loadSceneNow("FxProbeOrder", engine::LoadMode::Replace, &err)) << err;
        input_ = std::make_unique<PointerInput>(*engine_);
    }
    void TearDown() override { testing_support::probeLog().clear(); }

    void window(Vec2 points, Vec2 pixels) {
        box_ = Letterbox(points, pixels);
        // The engine gets the size of the view, not of the window, so that its camera covers the
        // same rectangle that box_ cuts out.
        engine_->setScreenSize(box_.viewSize());
    }
    void feed(const std::vector<SDL_Event>& events) {
        // handle must return true even for events that are expected to have no effect, such as a
        // second finger.
        for (const SDL_Event& e : events) EXPECT_TRUE(input_->handle(e, box_));
        engine_->frame(engine::kFixedStep);
    }
    // Counts exact entries since SetUp, not since the last feed, so a test that feeds twice
    // expects running totals.
    int logged(const std::string& what) const {
        const auto& log = testing_support::probeLog();
        return static_cast<int>(std::count(log.begin(), log.end(), "P:" + what));
    }

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<PointerInput> input_;
    Letterbox box_;
};

struct MappingCase {
    const char* name;
    Vec2 window;  // points
    Vec2 output;  // pixels
    bool touch;
    Vec2 at;      // window points (mouse) or fractions of the window (touch)
    std::optional<Vec2> world;  // where the press lands; none: in a bar
};

// A 9:16 view 14 units tall: in a 1000 x 1000 window it is 563 x 1000
// from x 219; in a 450 x 1000 one it is 450 x 800 from y 100.
const MappingCase kMappings[] = {
    {"squareWindowCentre", {1000, 1000}, {1000, 1000}, false, {500, 500}, Vec2{0, 0}},
    {"squareWindowLeftBar", {1000, 1000}, {1000, 1000}, false, {100, 500}, std::nullopt},
    {"squareWindowRightBarTouch", {1000, 1000}, {1000, 1000}, true, {0.95f, 0.5f}, std::nullopt},
    {"squareWindowViewEdge", {1000, 1000}, {1000, 1000}, false, {219 + 563 * 0.25f, 250}, Vec2{-1.96875f, 3.5f}},
    {"tallWindowTopBarTouch", {450, 1000}, {450, 1000}, true, {0.5f, 0.05f}, std::nullopt},
    {"tallWindowBottomBar", {450, 1000}, {450, 1000}, false, {225, 950}, std::nullopt},
    {"tallWindowTouch", {450, 1000}, {450, 1000}, true, {0.5f, 0.3f}, Vec2{0, 3.5f}},
    {"highDpiMouse", {450, 800}, {900, 1600}, false, {225, 200}, Vec2{0, 3.5f}},
    {"highDpiTouch", {450, 800}, {900, 1600}, true, {0.75f, 0.5f}, Vec2{1.96875f, 0}},
};

class WindowToWorld : public Pointer, public ::testing::WithParamInterface<MappingCase> {};

// For tallWindowTouch, 0.3 of 1000 is y 300, which is 200 into the 800-point view that starts at
// 100. A quarter of 14 units below the top edge at 7 gives 3.5. No release is fed, so an accepted
// press leaves the pointer down.
TEST_P(WindowToWorld, APressLandsWhereTheViewShowsOrNowhereInABar) {
    const MappingCase& c = GetParam();
    window(c.window, c.output);
    feed({c.touch ? finger(SDL_FINGERDOWN, c.at) : mouse(SDL_MOUSEBUTTONDOWN, c.at)});
    EXPECT_EQ(engine_->pointerDown(), c.world.has_value());
    if (c.world) {
        // The tolerance absorbs whole-point coordinates: squareWindowViewEdge loses 0.75 of a
        // point to truncation, about 0.01 units at 14 units per 1000 points.
        EXPECT_NEAR(engine_->pointerWorld().x, c.world->x, 0.03f);
        EXPECT_NEAR(engine_->pointerWorld().y, c.world->y, 0.03f);
        // The probe's box reaches 1 unit each way, so only the centre case logs a press. The other
        // accepted presses hold the pointer down without hitting it.
        EXPECT_EQ(logged("press"), std::abs(c.world->x) < 1 && std::abs(c.world->y) < 1 ? 1 : 0);
    } else {
        EXPECT_EQ(logged("press"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowToWorld, ::testing::ValuesIn(kMappings),
                         [](const auto& info) { return std::string(info.param.name); });

struct GestureCase {
    const char* name;
    std::vector<SDL_Event> events;
    int presses, releases;
    bool downAfter;
};

const Vec2 kCentre{0.5f, 0.5f};       // a touch on the probe
const Vec2 kCentrePoint{225, 500};    // the same for the mouse, in the 450 x 1000 window
// 9 and 10 points from the centre, under 0.2 units, so still on the probe: a second press let
// through would raise the count.
const Vec2 kNearby{0.52f, 0.51f};

// Mouse points are written for a 450 x 1000 window, whose view spans y 100 to 900. The drag case
// releases at 990, in the bottom bar, and must still log its release because the press began in
// the view.
std::vector<GestureCase> gestures() {
    return {
        {"touchThenItsMadeUpMouse",
         {finger(SDL_FINGERDOWN, kCentre), mouse(SDL_MOUSEBUTTONDOWN, kCentrePoint, true),
          mouse(SDL_MOUSEBUTTONUP, kCentrePoint, true), finger(SDL_FINGERUP, kCentre)},
         1, 1, false},
        {"madeUpMouseAloneIgnored",
         {mouse(SDL_MOUSEBUTTONDOWN, kCentrePoint, true), mouse(SDL_MOUSEBUTTONUP, kCentrePoint, true)}, 0, 0, false},
        {"madeUpTouchFromTheMouseIgnored",
         {[] {
              SDL_Event e = finger(SDL_FINGERDOWN, kCentre);
              e.tfinger.touchId = SDL_MOUSE_TOUCHID;
              return e;
          }()},
         0, 0, false},
        {"secondFingerIgnored",
         {finger(SDL_FINGERDOWN, kCentre, 1), finger(SDL_FINGERDOWN, kNearby, 2), finger(SDL_FINGERUP, kNearby, 2)},
         1, 0, true},
        {"firstFingerStillReleases",
         {finger(SDL_FINGERDOWN, kCentre, 1), finger(SDL_FINGERDOWN, kNearby, 2), finger(SDL_FINGERUP, kNearby, 2),
          finger(SDL_FINGERUP, kCentre, 1)},
         1, 1, false},
        {"mouseDuringTouchIgnored",
         {finger(SDL_FINGERDOWN, kCentre), mouse(SDL_MOUSEBUTTONDOWN, kCentrePoint), mouse(SDL_MOUSEBUTTONUP, kCentrePoint)},
         1, 0, true},
        {"dragOverTheBarStillReleases",
         {mouse(SDL_MOUSEBUTTONDOWN, kCentrePoint), mouse(SDL_MOUSEMOTION, {225, 900}), mouse(SDL_MOUSEBUTTONUP, {225, 990})},
         1, 1, false},
        {"otherButtonsIgnored",
         {[] {
              SDL_Event e = mouse(SDL_MOUSEBUTTONDOWN, kCentrePoint);
              e.button.button = SDL_BUTTON_RIGHT;
              return e;
          }()},
         0, 0, false},
    };
}

class Gestures : public Pointer, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(Gestures, OnePointerAtATime) {
    const GestureCase& c = GetParam();
    window({450, 1000}, {450, 1000});
    feed(c.events);
    EXPECT_EQ(logged("press"), c.presses);
    EXPECT_EQ(logged("release"), c.releases);
    EXPECT_EQ(engine_->pointerDown(), c.downAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, Gestures, ::testing::ValuesIn(gestures()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pointer, CancelDropsTheDragAndItsRelease) {
    window({450, 800}, {450, 800});
    feed({finger(SDL_FINGERDOWN, kCentre)});
    // The finger is still down here, so its later lift arrives with no drag left to end and must
    // log nothing.
    input_->cancel();
    feed({finger(SDL_FINGERUP, kCentre)});
    EXPECT_FALSE(engine_->pointerDown());
    EXPECT_EQ(logged("press"), 1);
    EXPECT_EQ(logged("release"), 0);
    // The pointer is free again for the next press.
    feed({mouse(SDL_MOUSEBUTTONDOWN, {225, 400})});
    EXPECT_EQ(logged("press"), 2);
}

TEST_F(Pointer, AClaimedPressNeverReachesTheGame) {
    window({450, 800}, {450, 800});
    // The window is exactly 9:16, so there are no bars and view points equal window points: y 50
    // is claimed, y 400 is not.
    input_->setPressClaim([](Vec2 view) { return view.y < 100; });
    // The claim holds for the whole gesture: the motion and release at y 400 lie on the probe and
    // outside the claimed strip, yet neither may reach the game.
    feed({mouse(SDL_MOUSEBUTTONDOWN, {225, 50}), mouse(SDL_MOUSEMOTION, {225, 400}), mouse(SDL_MOUSEBUTTONUP, {225, 400})});
    EXPECT_FALSE(engine_->pointerDown());
    EXPECT_EQ(logged("press") + logged("release"), 0);
    feed({mouse(SDL_MOUSEBUTTONDOWN, {225, 400}), mouse(SDL_MOUSEBUTTONUP, {225, 400})});
    EXPECT_EQ(logged("press"), 1);
    EXPECT_EQ(logged("release"), 1);
}

}  // namespace
