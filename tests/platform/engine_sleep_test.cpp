// Behaviours asleep until a counted value or their transform is written:
// they wake in their own turn of the pass, as if they had looked each frame.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Watched.h"
#include "support/CaseName.h"

namespace {

std::vector<std::string> gLog;
engine::WriteCount gWrites;
engine::Watched<int> gShown{gWrites, 0};
bool gWriteInPass = false;

// Logs what it shows, then sleeps until the shown value is written; with
// watchObject, also until its transform is.
class Shower final : public engine::Behaviour {
public:
    bool watchObject = false;
    void update() override {
        gLog.push_back(gameObject().name + ":" + std::to_string(gShown.get()));
        if (watchObject) sleepUntilMoved(gWrites, gameObject());
        else sleepUntilMoved(gWrites);
    }
};

// Writes the shown value in the update pass when asked to.
class Writer final : public engine::Behaviour {
public:
    void update() override {
        if (!gWriteInPass) return;
        gWriteInPass = false;
        gShown += 1;
        gLog.push_back("write");
    }
};

// The same in the fixed step: logs, then its steps sleep until the shown
// value is written; the step writer writes it in its step when asked to.
class StepShower final : public engine::Behaviour {
public:
    void fixedUpdate() override {
        gLog.push_back(gameObject().name + ":" + std::to_string(gShown.get()));
        sleepStepsUntilMoved(gWrites);
    }
};
class StepWriter final : public engine::Behaviour {
public:
    void fixedUpdate() override {
        if (!gWriteInPass) return;
        gWriteInPass = false;
        gShown += 1;
        gLog.push_back("write");
    }
};
// The same in the GUI pass.
class GuiShower final : public engine::Behaviour {
public:
    void onGui() override {
        gLog.push_back(gameObject().name + ":" + std::to_string(gShown.get()));
        sleepGuiUntilMoved(gWrites);
    }
};
class GuiWriter final : public engine::Behaviour {
public:
    void onGui() override {
        if (!gWriteInPass) return;
        gWriteInPass = false;
        gShown += 1;
        gLog.push_back("write");
    }
};

// Sleeps in both passes, each on a count of its own: its updates on the
// shown value's, its steps on another.
engine::WriteCount gStepWrites;
class TwoPassSleeper final : public engine::Behaviour {
public:
    void update() override {
        gLog.push_back(gameObject().name + ":update");
        sleepUntilMoved(gWrites);
    }
    void fixedUpdate() override {
        gLog.push_back(gameObject().name + ":step");
        sleepStepsUntilMoved(gStepWrites);
    }
};

// Logs every update; the toggler turns its target's object off or on in
// its update when asked to.
class Ticker final : public engine::Behaviour {
public:
    void update() override { gLog.push_back(gameObject().name); }
};
engine::GameObject* gToggled = nullptr;
class Toggler final : public engine::Behaviour {
public:
    void update() override {
        if (!gWriteInPass) return;
        gWriteInPass = false;
        gToggled->setActive(!gToggled->activeSelf());
        gLog.push_back(gToggled->activeSelf() ? "on" : "off");
    }
};

// Destroys the toggler's target in its update when asked to; with
// alsoMake, makes an object in the same pass.
class Destroyer final : public engine::Behaviour {
public:
    bool alsoMake = false;
    void update() override {
        if (!gWriteInPass) return;
        gWriteInPass = false;
        engine().destroy(*gToggled);
        gLog.push_back("destroy " + gToggled->name);
        if (alsoMake) engine().createObject("Made");
    }
};

// A value of its own object that a step sleeper under it sleeps on.
class CountOwner final : public engine::Behaviour {
public:
    engine::WriteCount writes;
};
class OwnerSleeper final : public engine::Behaviour {
public:
    void fixedUpdate() override {
        gLog.push_back("step");
        sleepStepsUntilMoved(gameObject().parent()->getComponent<CountOwner>()->writes);
    }
};

class EngineSleep : public ::testing::Test {
protected:
    void SetUp() override {
        gLog.clear();
        gShown = 0;
        gWriteInPass = false;
        registry.add<Shower>("Shower");
        registry.add<Writer>("Writer");
        registry.add<StepShower>("StepShower");
        registry.add<StepWriter>("StepWriter");
        registry.add<GuiShower>("GuiShower");
        registry.add<Ticker>("Ticker");
        registry.add<Toggler>("Toggler");
        registry.add<Destroyer>("Destroyer");
        registry.add<GuiWriter>("GuiWriter");
        registry.add<CountOwner>("CountOwner");
        registry.add<OwnerSleeper>("OwnerSleeper");
        registry.add<TwoPassSleeper>("TwoPassSleeper");
        e = std::make_unique<engine::Engine>(registry);
    }
    Shower& shower(const std::string& name) {
        return e->addComponent<Shower>(e->createObject(name), "Shower");
    }
    std::vector<std::string> frame() {
        gLog.clear();
        e->frame(engine::kFixedStep);
        return gLog;
    }
    engine::Registry registry;
    std::unique_ptr<engine::Engine> e;
};

using Log = std::vector<std::string>;

TEST_F(EngineSleep, ASleeperRunsOnlyAfterAWriteAndInItsOwnTurn) {
    shower("A");
    e->addComponent<Writer>(e->createObject("W"), "Writer");
    shower("B");
    EXPECT_EQ(frame(), (Log{"A:0", "B:0"}));
    EXPECT_EQ(frame(), Log{});
    EXPECT_EQ(frame(), Log{});

    // Written between frames: both look again in the next pass, in order.
    gShown = 5;
    EXPECT_EQ(frame(), (Log{"A:5", "B:5"}));
    EXPECT_EQ(frame(), Log{});

    // Written in the pass: the one after the writer sees it in the same
    // pass, the one before it in the next, as each looking every frame would.
    gWriteInPass = true;
    EXPECT_EQ(frame(), (Log{"write", "B:6"}));
    EXPECT_EQ(frame(), (Log{"A:6"}));
    EXPECT_EQ(frame(), Log{});

    // Writing the same value again counts too.
    gShown = 6;
    EXPECT_EQ(frame(), (Log{"A:6", "B:6"}));
}

// The fixed step's and the GUI pass's own sleeps, apart from the update
// pass's: the same rules in each.
struct PassSleepCase {
    const char* name;
    const char* shower;  // registered names of the sleeper and the writer of the pass
    const char* writer;
};

class PassSleep : public EngineSleep, public ::testing::WithParamInterface<PassSleepCase> {};

TEST_P(PassSleep, ASleeperRunsOnlyAfterAWriteAndInItsOwnTurn) {
    const PassSleepCase& c = GetParam();
    e->addComponentByName(e->createObject("A"), c.shower);
    e->addComponentByName(e->createObject("W"), c.writer);
    e->addComponentByName(e->createObject("B"), c.shower);
    EXPECT_EQ(frame(), (Log{"A:0", "B:0"}));
    EXPECT_EQ(frame(), Log{});

    gShown = 5;
    EXPECT_EQ(frame(), (Log{"A:5", "B:5"}));
    EXPECT_EQ(frame(), Log{});

    // Written in the pass: the one after the writer sees it in the same pass.
    gWriteInPass = true;
    EXPECT_EQ(frame(), (Log{"write", "B:6"}));
    EXPECT_EQ(frame(), (Log{"A:6"}));
    EXPECT_EQ(frame(), Log{});
    EXPECT_EQ(gWrites.sleepers, 2u);

    // One destroyed asleep leaves the count.
    e->destroy(*e->find("A"));
    frame();
    EXPECT_EQ(gWrites.sleepers, 1u);
}

INSTANTIATE_TEST_SUITE_P(Passes, PassSleep,
                         ::testing::Values(PassSleepCase{"FixedStep", "StepShower", "StepWriter"},
                                           PassSleepCase{"Gui", "GuiShower", "GuiWriter"}),
                         [](const auto& info) { return testing_support::caseName(info.param.name); });

// The passes go over started behaviours of active objects only: one turned
// off or on earlier in the pass is passed by or runs in its own turn.
TEST_F(EngineSleep, AnObjectTurnedOffOrOnInThePassCountsFromThatMoment) {
    e->addComponent<Ticker>(e->createObject("A"), "Ticker");
    e->addComponent<Toggler>(e->createObject("T"), "Toggler");
    engine::GameObject& b = e->createObject("B");
    e->addComponent<Ticker>(b, "Ticker");
    gToggled = &b;
    EXPECT_EQ(frame(), (Log{"A", "B"}));
    gWriteInPass = true;
    EXPECT_EQ(frame(), (Log{"A", "off"}));
    EXPECT_EQ(frame(), (Log{"A"}));
    gWriteInPass = true;
    EXPECT_EQ(frame(), (Log{"A", "on", "B"}));
    EXPECT_EQ(frame(), (Log{"A", "B"}));
    // Off between frames, and one made off that never started: neither runs
    // until turned on.
    b.setActive(false);
    engine::GameObject& c = e->createObject("C");
    c.setActive(false);
    e->addComponent<Ticker>(c, "Ticker");
    EXPECT_EQ(frame(), (Log{"A"}));
    c.setActive(true);
    EXPECT_EQ(frame(), (Log{"A", "C"}));
}

// A sleeper whose object is off looks again once it is back on only if its
// count moved meanwhile, however many passes went by.
TEST_F(EngineSleep, ASleeperTurnedOffRunsWhenBackOnOnlyAfterAWrite) {
    Shower& s = shower("A");
    shower("B");
    EXPECT_EQ(frame(), (Log{"A:0", "B:0"}));
    s.gameObject().setActive(false);
    EXPECT_EQ(frame(), Log{});
    s.gameObject().setActive(true);
    EXPECT_EQ(frame(), Log{});
    s.gameObject().setActive(false);
    gShown = 1;
    EXPECT_EQ(frame(), Log{"B:1"});
    EXPECT_EQ(frame(), Log{});
    s.gameObject().setActive(true);
    EXPECT_EQ(frame(), Log{"A:1"});
    EXPECT_EQ(frame(), Log{});
}

// Destroyed objects leave the passes; the others keep their turns, awake or
// asleep, and an object made afterwards comes last.
TEST_F(EngineSleep, DestroysLeaveTheOthersInTheirTurnsAwakeOrAsleep) {
    auto ticker = [&](const std::string& name) -> engine::GameObject& {
        engine::GameObject& o = e->createObject(name);
        e->addComponent<Ticker>(o, "Ticker");
        return o;
    };
    engine::GameObject& a = ticker("A");
    shower("S");
    e->addComponent<Destroyer>(e->createObject("D"), "Destroyer");
    engine::GameObject& t = e->createObject("T");
    e->addComponent<StepShower>(t, "StepShower");
    gToggled = &ticker("B");
    engine::GameObject& c = ticker("C");
    EXPECT_EQ(frame(), (Log{"T:0", "A", "S:0", "B", "C"}));

    // Destroyed in the pass: it has its turn, then is gone.
    gWriteInPass = true;
    EXPECT_EQ(frame(), (Log{"A", "destroy B", "B", "C"}));
    EXPECT_EQ(frame(), (Log{"A", "C"}));
    gShown = 1;
    EXPECT_EQ(frame(), (Log{"T:1", "A", "S:1", "C"}));

    // The first of the lists and the last, between frames; then one made.
    e->destroy(a);
    e->destroy(c);
    EXPECT_EQ(frame(), Log{});
    ticker("E");
    EXPECT_EQ(frame(), Log{"E"});
    e->destroy(t);
    EXPECT_EQ(frame(), Log{"E"});
    gShown = 2;
    EXPECT_EQ(frame(), (Log{"S:2", "E"}));
    EXPECT_EQ(gWrites.sleepers, 1u);
}

// A destroy and a making in one pass, then frames without a step (paused)
// and more destroys: nothing looks at the freed behaviours again (the
// sanitizer builds see to that), the engine's end included.
TEST_F(EngineSleep, DestroysAfterAMakingAndNoStepTouchNothingFreed) {
    e->addComponent<StepShower>(e->createObject("T1"), "StepShower");
    engine::GameObject& t2 = e->createObject("T2");
    e->addComponent<StepShower>(t2, "StepShower");
    Destroyer& d = e->addComponent<Destroyer>(e->createObject("D"), "Destroyer");
    EXPECT_EQ(frame(), (Log{"T1:0", "T2:0"}));
    gToggled = e->find("T1");
    e->setPaused(true);
    d.alsoMake = true;
    gWriteInPass = true;
    EXPECT_EQ(frame(), Log{"destroy T1"});
    d.alsoMake = false;
    gToggled = &t2;
    gWriteInPass = true;
    EXPECT_EQ(frame(), Log{"destroy T2"});
    e->setPaused(false);
    gShown = 1;
    EXPECT_EQ(frame(), Log{});
    e->destroy(*e->find("D"));
    frame();
    e.reset();
    EXPECT_EQ(gWrites.sleepers, 0u);
}

TEST_F(EngineSleep, AStepSleeperOnItsParentsCountLeavesItWhenEitherGoes) {
    auto pair = [&](const std::string& name) {
        engine::GameObject& parent = e->createObject(name);
        CountOwner& owner = e->addComponent<CountOwner>(parent, "CountOwner");
        engine::GameObject& child = e->createObject(name + "Child");
        child.setParent(&parent);
        e->addComponent<OwnerSleeper>(child, "OwnerSleeper");
        return std::pair<CountOwner*, engine::GameObject*>{&owner, &child};
    };
    auto [ownerA, childA] = pair("A");
    auto [ownerB, childB] = pair("B");
    EXPECT_EQ(frame(), (Log{"step", "step"}));
    EXPECT_EQ(frame(), Log{});
    ownerA->writes.note();
    EXPECT_EQ(frame(), Log{"step"});
    EXPECT_EQ(ownerA->writes.sleepers, 1u);

    // The sleeper alone: the count stays and is left.
    e->destroy(*childA);
    frame();
    EXPECT_EQ(ownerA->writes.sleepers, 0u);
    // Both at once (the sleeper's count goes with its parent): nothing
    // touches the count once it is gone (the sanitizer builds see to that).
    e->destroy(ownerB->gameObject());
    frame();
    ownerA->writes.note();
    EXPECT_EQ(frame(), Log{});
    (void)childB;
}

// Each pass wakes on its own counts only; a write in the fixed step reaches
// an update sleeper in the same frame.
TEST_F(EngineSleep, EachPassWakesOnItsOwnCountsAndAStepWriteReachesTheUpdatePass) {
    e->addComponent<StepWriter>(e->createObject("W"), "StepWriter");
    e->addComponent<TwoPassSleeper>(e->createObject("A"), "TwoPassSleeper");
    EXPECT_EQ(frame(), (Log{"A:step", "A:update"}));
    EXPECT_EQ(frame(), Log{});
    gStepWrites.note();
    EXPECT_EQ(frame(), Log{"A:step"});
    // Only the update pass waits on the shown value: the step looks at nothing.
    const std::uint64_t stepMoves = engine::gSleepMoves[engine::kStepPass].moves;
    gShown = 1;
    EXPECT_EQ(engine::gSleepMoves[engine::kStepPass].moves, stepMoves);
    EXPECT_EQ(frame(), Log{"A:update"});
    gWriteInPass = true;
    EXPECT_EQ(frame(), (Log{"write", "A:update"}));
    EXPECT_EQ(frame(), Log{});
    EXPECT_EQ(gStepWrites.sleepers, 1u);
    EXPECT_EQ(gWrites.sleepers, 1u);
}

TEST_F(EngineSleep, ATransformWriteOnTheObjectOrAParentWakesItsSleeper) {
    engine::GameObject& parent = e->createObject("Parent");
    Shower& s = shower("Child");
    s.watchObject = true;
    s.gameObject().setParent(&parent);
    shower("Other");
    EXPECT_EQ(frame(), (Log{"Child:0", "Other:0"}));
    EXPECT_EQ(frame(), Log{});
    parent.setPosition(engine::Vec3{1.0f, 0.0f, 0.0f});
    EXPECT_EQ(frame(), Log{"Child:0"});
    s.gameObject().setLocalRotation(10.0f);
    EXPECT_EQ(frame(), Log{"Child:0"});
    EXPECT_EQ(frame(), Log{});
}

TEST_F(EngineSleep, WritesLeaveTheEngineAloneOnceNoSleeperIsLeft) {
    Shower& s = shower("A");
    frame();
    EXPECT_TRUE(s.asleep());
    EXPECT_EQ(gWrites.sleepers, 1u);
    const std::uint64_t moves = engine::gSleepMoves[engine::kUpdatePass].moves;
    gShown = 1;  // wakes it: the engine has to look
    EXPECT_NE(engine::gSleepMoves[engine::kUpdatePass].moves, moves);
    e->destroy(s.gameObject());
    frame();
    EXPECT_EQ(gWrites.sleepers, 0u);  // destroyed asleep, it left the count
    const std::uint64_t after = engine::gSleepMoves[engine::kUpdatePass].moves;
    gShown = 2;
    EXPECT_EQ(engine::gSleepMoves[engine::kUpdatePass].moves, after);
}

TEST(Watched, EveryWriteCountsAndReadsAsTheValue) {
    engine::WriteCount n;
    engine::Watched<int> lives{n, 3};
    engine::Watched<std::string> status{n};
    lives -= 1;
    lives += 2;
    lives = 4;
    status = std::string_view{"play"};
    status.clear();
    EXPECT_EQ(n.value, 5u);
    EXPECT_EQ(lives, 4);
    EXPECT_TRUE(lives >= 4 && lives.get() == 4);
    EXPECT_TRUE(status.empty());
    status = "miss";
    EXPECT_TRUE(status == std::string_view{"miss"} && std::string_view{"miss"} == status && status != "play");
    const std::string& s = status;
    EXPECT_EQ(s, "miss");
}

}  // namespace
