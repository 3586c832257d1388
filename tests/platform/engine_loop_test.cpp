// The frame loop: order of callbacks, deferred destroys and scene loads,
// contacts delivered after the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/engine/Engine.h"
#include "support/GameTest.h"
#include "support/Probe.h"

namespace {

using testing_support::probeLog;

class EngineLoop : public ::testing::Test {
protected:
    void SetUp() override {
        probeLog().clear();
        engine::EngineConfig cfg;
        cfg.extraSceneDirs = {testing_support::kFixtureScenes};
        e = std::make_unique<engine::Engine>(testing_support::probeRegistry(), cfg);
    }
    void load(const std::string& name) {
        std::string err;
        ASSERT_TRUE(e->loadSceneNow(name, engine::LoadMode::Replace, &err)) << err;
    }
    std::unique_ptr<engine::Engine> e;
};

TEST_F(EngineLoop, OneFrameRunsStepsThenPointerThenFrameCallbacksThenDelayedCallsThenGui) {
    load("FxProbeOrder");
    EXPECT_EQ(probeLog(), std::vector<std::string>{"P:awake"});
    probeLog().clear();

    // 0.05 s: two physics steps; start comes before the first of them.
    e->frame(0.05f);
    EXPECT_EQ(probeLog(), (std::vector<std::string>{"P:start", "P:fixed", "P:fixed", "P:update", "P:gui"}));
    probeLog().clear();

    // The delayed call (0.05 s after the step that started it) is due in
    // this frame; the press is handled after the frame's steps.
    e->pointerPress({0, 0});
    e->frame(0.05f);
    EXPECT_EQ(probeLog(), (std::vector<std::string>{"P:fixed", "P:fixed", "P:fixed", "P:press", "P:update",
                                                    "P:invoked", "P:gui"}));
    EXPECT_EQ(e->stepCount(), 5u);
}

TEST_F(EngineLoop, DestroyAndLoadAskedInATriggerCallbackTakeEffectAfterTheStepsCallbacks) {
    load("FxProbeTriggers");
    for (int i = 0; i < 100 && !e->isLoaded("FxProbeNext"); ++i) e->step();
    ASSERT_TRUE(e->isLoaded("FxProbeNext"));

    const auto& log = probeLog();
    auto has = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) != log.end(); };
    // Both triggers entered in one step reach the body, the second after the
    // body asked to be destroyed, and each zone hears of the body.
    EXPECT_TRUE(has("Mover:enter:ZoneA"));
    EXPECT_TRUE(has("Mover:enter:ZoneB"));
    EXPECT_TRUE(has("ZoneA:enter:Mover"));
    EXPECT_TRUE(has("ZoneB:enter:Mover"));
    EXPECT_TRUE(has("Mover:stillThere"));
    // The body disappeared silently: no exit from being destroyed.
    EXPECT_FALSE(has("ZoneA:exit:Mover"));
    EXPECT_EQ(e->find("Mover"), nullptr);
    EXPECT_NE(e->find("Next"), nullptr);
    EXPECT_EQ(e->loadedScenes(), std::vector<std::string>{"FxProbeNext"});
}

TEST_F(EngineLoop, LoadingAdditivelyKeepsTheSceneAndPersistentObjectsSurviveAReplace) {
    load("FxProbeOrder");
    engine::GameObject& keeper = e->createObject("Keeper");
    e->makePersistent(keeper);
    ASSERT_TRUE(e->loadSceneNow("FxProbeNext", engine::LoadMode::Additive));
    EXPECT_NE(e->find("P"), nullptr);
    EXPECT_NE(e->find("Next"), nullptr);
    ASSERT_TRUE(e->loadSceneNow("FxProbeNext", engine::LoadMode::Replace));
    EXPECT_EQ(e->find("P"), nullptr);
    EXPECT_NE(e->find("Keeper"), nullptr);
}

TEST_F(EngineLoop, PausedTimeStandsStillButFramesAndThePointerGoOn) {
    load("FxProbeOrder");
    e->frame(0.02f);
    probeLog().clear();
    const double before = e->time();
    e->setPaused(true);
    // The press happens later than any step that will come while paused.
    e->pointerPress({0, 0}, e->time() + 0.015);
    e->frame(0.1f);
    EXPECT_EQ(probeLog(), (std::vector<std::string>{"P:press", "P:update", "P:gui"}));
    EXPECT_EQ(e->stepCount(), 1u);
    EXPECT_EQ(e->time(), before);
    EXPECT_EQ(e->deltaTime(), 0.0f);
    probeLog().clear();
    // Going on, the delayed call and the steps come as if no time had passed.
    e->setPaused(false);
    e->frame(0.05f);
    EXPECT_EQ(probeLog(), (std::vector<std::string>{"P:fixed", "P:fixed", "P:update", "P:invoked", "P:gui"}));
    EXPECT_EQ(e->stepCount(), 3u);
}

TEST_F(EngineLoop, APointerEventForALaterStepWaitsPastTheOnesHandledBeforeIt) {
    load("FxProbeOrder");
    e->frame(0.02f);
    const auto presses = [] { return std::count(probeLog().begin(), probeLog().end(), "P:press"); };
    probeLog().clear();
    e->pointerPress({0, 0});
    e->pointerRelease({0, 0});
    e->pointerPress({0, 0}, e->time() + 0.1);
    e->frame(0.02f);
    EXPECT_EQ(presses(), 1);
    for (int i = 0; i < 10; ++i) e->frame(0.02f);
    EXPECT_EQ(presses(), 2);
}

TEST_F(EngineLoop, AnExclusiveBindingKeepsItsPressesFromTheSurfaces) {
    load("FxProbeExclusive");
    e->frame(0.02f);
    probeLog().clear();
    e->pointerPress({0, 0});
    e->pointerRelease({0, 0});
    e->pointerPress({3, 3});
    e->frame(0.02f);
    std::vector<std::string> presses;
    std::copy_if(probeLog().begin(), probeLog().end(), std::back_inserter(presses),
                 [](const std::string& s) { return s.ends_with(":press"); });
    EXPECT_EQ(presses, (std::vector<std::string>{"Button:press", "Surface:press"}));
}

TEST_F(EngineLoop, UnloadingAnAdditiveSceneRemovesOnlyWhatItMade) {
    load("FxProbeOrder");
    ASSERT_TRUE(e->loadSceneNow("FxProbeNext", engine::LoadMode::Additive));
    e->unloadScene("FxProbeNext");
    EXPECT_EQ(e->find("Next"), nullptr);
    EXPECT_NE(e->find("P"), nullptr);
    EXPECT_EQ(e->loadedScenes(), std::vector<std::string>{"FxProbeOrder"});
}

// The engine keeps each object's active-in-hierarchy state rather than
// walking up the tree: it must follow every change above the object, and
// behaviours under an inactive object get no callbacks.
TEST_F(EngineLoop, ActiveInHierarchyFollowsAncestorsAndReparenting) {
    engine::GameObject& root = e->createObject("Root");
    engine::GameObject& mid = e->createObject("Mid");
    engine::GameObject& leaf = e->createObject("Leaf");
    engine::GameObject& other = e->createObject("Other");
    mid.setParent(&root);
    leaf.setParent(&mid);
    e->addComponentByName(leaf, "Probe");
    e->frame(0.02f);
    probeLog().clear();

    root.setActive(false);
    EXPECT_FALSE(mid.activeInHierarchy());
    EXPECT_FALSE(leaf.activeInHierarchy());
    e->frame(0.02f);
    EXPECT_TRUE(probeLog().empty());

    leaf.setParent(&other);  // out from under the inactive root
    EXPECT_TRUE(leaf.activeInHierarchy());
    other.setActive(false);
    EXPECT_FALSE(leaf.activeInHierarchy());
    leaf.setParent(nullptr);
    EXPECT_TRUE(leaf.activeInHierarchy());
    leaf.setParent(&mid);
    EXPECT_FALSE(leaf.activeInHierarchy());
    root.setActive(true);
    EXPECT_TRUE(mid.activeInHierarchy() && leaf.activeInHierarchy());
    mid.setActive(false);
    EXPECT_TRUE(root.activeInHierarchy());
    EXPECT_FALSE(leaf.activeInHierarchy());
    EXPECT_TRUE(leaf.activeSelf());
}

// World values come through every parent's place, angle and scale: under a
// root and under an object that has a parent itself; a world place written
// is read back.
TEST_F(EngineLoop, WorldPlacesFollowEveryParentsPlaceAngleAndScale) {
    engine::GameObject& root = e->createObject("Root");
    engine::GameObject& mid = e->createObject("Mid");
    engine::GameObject& leaf = e->createObject("Leaf");
    mid.setParent(&root);
    leaf.setParent(&mid);
    root.setLocalPosition({1.0f, 2.0f, 0.5f});
    root.setLocalRotation(90.0f);
    root.setLocalScale(engine::Vec2{2.0f, 3.0f});
    mid.setLocalPosition({1.0f, 1.0f, 0.25f});
    mid.setLocalRotation(-90.0f);
    leaf.setLocalPosition({1.0f, 2.0f, 0.0f});
    const auto expectNear = [](engine::Vec3 got, engine::Vec3 want) {
        EXPECT_NEAR(got.x, want.x, 1e-5f);
        EXPECT_NEAR(got.y, want.y, 1e-5f);
        EXPECT_NEAR(got.z, want.z, 1e-5f);
    };
    // (1, 1) scaled to (2, 3), turned a quarter to (-3, 2), moved by (1, 2).
    expectNear(mid.position(), {-2.0f, 4.0f, 0.75f});
    // Under mid (no turn in all, the root's scale): (1, 2) to (2, 6).
    EXPECT_FLOAT_EQ(leaf.rotation(), 0.0f);
    expectNear(leaf.position(), {0.0f, 10.0f, 0.75f});
    const engine::Vec2 p = mid.transformPoint({1.0f, 2.0f});
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 10.0f, 1e-5f);
    mid.setPosition(engine::Vec3{3.0f, -1.0f, 2.0f});
    expectNear(mid.position(), {3.0f, -1.0f, 2.0f});
    expectNear(mid.localPosition(), {-1.5f, -2.0f / 3.0f, 1.5f});
    leaf.setPosition(engine::Vec3{4.0f, 5.0f, 2.5f});
    expectNear(leaf.position(), {4.0f, 5.0f, 2.5f});
    expectNear(leaf.localPosition(), {0.5f, 2.0f, 0.5f});
}

// What is worked out from the loaded scenes may be kept until this stamp
// moves: it moves with every load and unload, and a new engine never
// starts at a stamp an earlier one had.
TEST_F(EngineLoop, TheScenesStampMovesWithTheLoadedScenesAndIsNeverReused) {
    const std::uint64_t fresh = e->scenesStamp();
    load("FxProbeOrder");
    const std::uint64_t loaded = e->scenesStamp();
    EXPECT_NE(loaded, fresh);
    e->frame(0.02f);
    EXPECT_EQ(e->scenesStamp(), loaded);
    ASSERT_TRUE(e->loadSceneNow("FxProbeNext", engine::LoadMode::Additive));
    const std::uint64_t both = e->scenesStamp();
    EXPECT_NE(both, loaded);
    e->unloadScene("FxProbeNext");
    EXPECT_NE(e->scenesStamp(), both);
    EXPECT_NE(e->scenesStamp(), loaded);
    const std::uint64_t last = e->scenesStamp();
    e.reset();
    engine::EngineConfig cfg;
    cfg.extraSceneDirs = {testing_support::kFixtureScenes};
    e = std::make_unique<engine::Engine>(testing_support::probeRegistry(), cfg);
    EXPECT_GT(e->scenesStamp(), last);
}

// Delayed calls, by name or by the method itself, run by their time, those
// asked at the same time in the order asked; a destroyed object's calls go
// with it, the others' keep their order.
TEST_F(EngineLoop, DelayedCallsRunInTimeAndAskingOrderAndLeaveWithTheirObject) {
    auto probe = [&](const std::string& name) -> testing_support::Probe& {
        return e->addComponent<testing_support::Probe>(e->createObject(name), "Probe");
    };
    testing_support::Probe& a = probe("A");
    testing_support::Probe& b = probe("B");
    testing_support::Probe& c = probe("C");
    for (testing_support::Probe* p : {&c, &b, &a}) p->invoke("Invoked", 0.1f);
    e->invoke(a, &engine::callMethod<testing_support::Probe, &testing_support::Probe::Invoked>, 0.05f);
    b.invoke("Invoked", 0.05f);
    EXPECT_EQ(e->pendingInvokes(), 5u);
    e->destroy(b.gameObject());
    e->frame(0.02f);
    EXPECT_EQ(e->pendingInvokes(), 3u);
    probeLog().clear();
    for (int i = 0; i < 5; ++i) e->frame(0.02f);
    std::vector<std::string> invoked;
    std::copy_if(probeLog().begin(), probeLog().end(), std::back_inserter(invoked),
                 [](const std::string& s) { return s.ends_with(":invoked"); });
    EXPECT_EQ(invoked, (std::vector<std::string>{"A:invoked", "C:invoked", "A:invoked"}));
    EXPECT_EQ(e->pendingInvokes(), 0u);
}

// Delayed-call targets that ask for another call from inside: one after a
// step's time, or one due at once.
void invokedThenAgain(engine::Behaviour* b) {
    static_cast<testing_support::Probe*>(b)->Invoked();
    b->engine().invoke(*b, &invokedThenAgain, 0.02f);
}
void invokedThenNow(engine::Behaviour* b) {
    static_cast<testing_support::Probe*>(b)->Invoked();
    b->engine().invoke(*b, &engine::callMethod<testing_support::Probe, &testing_support::Probe::Invoked>, 0.0f);
}

// A call asked from inside a call runs in the same frame if it is due, after
// those already due; a chain that always leaves one call pending runs once
// a frame for as long as it goes, and the list holds only that one.
TEST_F(EngineLoop, ADelayedCallMayAskForMoreDueAtOnceOrLater) {
    auto probe = [&](const std::string& name) -> testing_support::Probe& {
        return e->addComponent<testing_support::Probe>(e->createObject(name), "Probe");
    };
    testing_support::Probe& a = probe("A");
    testing_support::Probe& b = probe("B");
    e->invoke(a, &invokedThenAgain, 0.02f);
    e->invoke(b, &invokedThenNow, 0.02f);
    const auto invoked = [] {
        std::vector<std::string> out;
        std::copy_if(probeLog().begin(), probeLog().end(), std::back_inserter(out),
                     [](const std::string& s) { return s.ends_with(":invoked"); });
        probeLog().clear();
        return out;
    };
    e->frame(0.02f);
    EXPECT_EQ(invoked(), (std::vector<std::string>{"A:invoked", "B:invoked", "B:invoked"}));
    for (int i = 0; i < 300; ++i) e->frame(0.02f);
    EXPECT_EQ(invoked(), std::vector<std::string>(300, "A:invoked"));
    EXPECT_EQ(e->pendingInvokes(), 1u);
}

// More calls pending than the list first has room for, each asked due
// sooner than all before it: they run by their time all the same.
TEST_F(EngineLoop, ManyDelayedCallsAskedLatestFirstRunByTheirTime) {
    constexpr int kCalls = 150;
    std::vector<std::string> want;
    for (int i = 0; i < kCalls; ++i) {
        const std::string name = "P" + std::to_string(i);
        auto& p = e->addComponent<testing_support::Probe>(e->createObject(name), "Probe");
        p.invoke("Invoked", 0.001f * static_cast<float>(kCalls - i));
        want.insert(want.begin(), name + ":invoked");
    }
    EXPECT_EQ(e->pendingInvokes(), static_cast<std::size_t>(kCalls));
    probeLog().clear();
    for (int i = 0; i < 10; ++i) e->frame(0.02f);
    std::vector<std::string> invoked;
    std::copy_if(probeLog().begin(), probeLog().end(), std::back_inserter(invoked),
                 [](const std::string& s) { return s.ends_with(":invoked"); });
    EXPECT_EQ(invoked, want);
    EXPECT_EQ(e->pendingInvokes(), 0u);
}

// Calls asked at once run each by its own delay, among the others.
TEST_F(EngineLoop, SeveralDelayedCallsAskedAtOnceRunEachByItsDelay) {
    auto probe = [&](const std::string& name) -> testing_support::Probe& {
        return e->addComponent<testing_support::Probe>(e->createObject(name), "Probe");
    };
    testing_support::Probe& a = probe("A");
    testing_support::Probe& b = probe("B");
    constexpr engine::MethodFn kInvoked = &engine::callMethod<testing_support::Probe, &testing_support::Probe::Invoked>;
    const engine::Engine::DelayedCall calls[] = {{0.05f, kInvoked}, {0.01f, kInvoked}};
    e->invoke(a, calls);
    e->invoke(b, kInvoked, 0.03f);
    EXPECT_EQ(e->pendingInvokes(), 3u);
    for (const char* want : {"A:invoked", "B:invoked", "A:invoked"}) {
        probeLog().clear();
        e->frame(0.02f);
        EXPECT_EQ(std::count(probeLog().begin(), probeLog().end(), want), 1) << want;
        EXPECT_EQ(std::count_if(probeLog().begin(), probeLog().end(),
                                [](const std::string& s) { return s.ends_with(":invoked"); }),
                  1);
    }
    EXPECT_EQ(e->pendingInvokes(), 0u);

    // More at once than the list has room for.
    const std::vector<engine::Engine::DelayedCall> many(150, {0.01f, kInvoked});
    e->invoke(a, many);
    EXPECT_EQ(e->pendingInvokes(), 150u);
    probeLog().clear();
    e->frame(0.02f);
    EXPECT_EQ(std::count(probeLog().begin(), probeLog().end(), "A:invoked"), 150);
    EXPECT_EQ(e->pendingInvokes(), 0u);
}

// Logs its object's name when detached.
class DetachLog final : public engine::Component {
public:
    void onDetach() override { probeLog().push_back(gameObject().name); }
};

// Roots destroyed in one pass go together: each one's children before
// itself, the roots in the order asked, and a root under another of the
// batch (asked before or after it) freed once, in its place.
TEST_F(EngineLoop, ADestroyBatchFreesEachRootsChildrenFirstAndEveryObjectOnce) {
    engine::Registry registry;
    registry.add<DetachLog>("DetachLog");
    engine::Engine own(registry);
    auto make = [&](const char* name, engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& o = own.createObject(name);
        own.addComponent<DetachLog>(o, "DetachLog");
        if (parent) o.setParent(parent);
        return o;
    };
    engine::GameObject& a = make("A", nullptr);
    engine::GameObject& a1 = make("A1", &a);
    make("A1x", &a1);
    make("A2", &a);
    engine::GameObject& b = make("B", nullptr);
    engine::GameObject& b1 = make("B1", &b);
    engine::GameObject& kept = make("Kept", nullptr);
    engine::GameObject& k1 = make("K1", &kept);
    make("K2", &kept);
    own.frame(engine::kFixedStep);
    probeLog().clear();

    own.destroy(a1);  // before its parent
    own.destroy(b);
    own.destroy(a);
    own.destroy(k1);
    own.destroy(b1);  // after its parent: already on its way
    // One made under a doomed parent after its destroy goes with it.
    engine::GameObject& late = own.createObject("Late");
    late.setParent(&b);
    own.frame(engine::kFixedStep);
    EXPECT_EQ(probeLog(), (std::vector<std::string>{"A1x", "A1", "B1", "B", "A2", "A", "K1"}));
    std::vector<std::string> left;
    for (const engine::GameObject* o : own.objects()) left.push_back(o->name);
    EXPECT_EQ(left, (std::vector<std::string>{"Kept", "K2"}));
    ASSERT_EQ(kept.children().size(), 1u);
    EXPECT_EQ(kept.children()[0]->name, "K2");
}

// A destroy still pending when a replacing load frees the object anyway
// goes with it: the next pass frees nothing twice (the sanitizer builds
// see to that).
TEST_F(EngineLoop, ADestroyPendingWhenALoadFreesItsObjectGoesWithIt) {
    load("FxProbeOrder");
    const std::size_t count = e->objects().size();
    e->destroy(*e->objects().front());
    load("FxProbeOrder");
    e->frame(engine::kFixedStep);
    EXPECT_EQ(e->objects().size(), count);
}

}  // namespace
