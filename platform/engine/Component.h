#pragma once
// Components are what objects are made of: the engine's own (bodies,
// colliders, renderers, audio, camera, pointer bindings) and the game's
// behaviours. Each belongs to exactly one object for its whole life.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Watched.h"

namespace engine {

class Engine;
class GameObject;
struct TypeInfo;

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    // Held here, not read through the object: scripts ask for it every step.
    Engine& engine() const { return *engine_; }
    // The registered type of this component (name, fields, handlers).
    const TypeInfo& type() const { return *type_; }

    // Engine components attach to the engine's subsystems here, after the
    // whole object tree of a scene or template exists and its fields are set.
    virtual void onAttach() {}
    // Called before the object is freed; engine components detach here.
    virtual void onDetach() {}
    // Checks settings that depend on each other or on the object, once its
    // components exist; returns "" or what is wrong.
    virtual std::string validate() { return {}; }

private:
    friend class Engine;
    friend class GameObject;
    GameObject* object_ = nullptr;
    Engine* engine_ = nullptr;  // the object's
    const TypeInfo* type_ = nullptr;
};

// The callbacks a behaviour may implement. The engine calls only the hooks
// a class really overrides (found when the class is registered), so empty
// hooks cost nothing per step.
enum Hook : std::uint32_t {
    kHookAwake = 1u << 0,
    kHookStart = 1u << 1,
    kHookUpdate = 1u << 2,
    kHookFixedUpdate = 1u << 3,
    kHookGui = 1u << 4,
    kHookTriggerEnter = 1u << 5,
    kHookTriggerExit = 1u << 6,
    kHookCollisionEnter = 1u << 7,
};

class Behaviour : public Component {
public:
    // One destroyed asleep leaves the counts it slept on (its object goes
    // with it).
    ~Behaviour() override {
        leaveStepSleep();
        leaveGuiSleep();
        if (!wakeA_) return;
        wakeA_->dropSleeper(kUpdatePass);
        if (wakeB_) wakeB_->dropSleeper(kUpdatePass);
    }
    // Once, when the object is created (scene load or spawn).
    virtual void awake() {}
    // Once, before the object's first frame or physics step.
    virtual void start() {}
    // Each rendered frame.
    virtual void update();
    // Each fixed physics step, before the physics engine steps.
    virtual void fixedUpdate();
    // Each GUI pass, after the frame's callbacks and delayed calls.
    virtual void onGui();
    // After the physics step in which the overlap or contact began or ended.
    virtual void onTriggerEnter(GameObject& /*other*/) {}
    virtual void onTriggerExit(GameObject& /*other*/) {}
    virtual void onCollisionEnter(GameObject& /*other*/) {}

    // Calls this behaviour's registered method `method` after `delay`
    // seconds of game time. Dropped if the object is destroyed first.
    void invoke(std::string_view method, float delay);

    std::uint32_t hooks() const { return hooks_; }

    // Skips update() until one of the counts moves from what it is now: for
    // a behaviour whose update only follows some counted values (writes of
    // watched shared state, of the engine's loaded scenes, an object's
    // transform) and does nothing while they stay. Asked in the behaviour's
    // own turn of the pass, so a write earlier in the same pass wakes it at
    // once. The counts (and the object) must outlive the sleep.
    void sleepUntilMoved(const WriteCount& a, const WriteCount* b = nullptr) { sleepOn(a, b, nullptr); }
    // The same, waking also when the object's transform (or a parent's) is
    // written.
    void sleepUntilMoved(const WriteCount& a, const GameObject& moved) { sleepOn(a, nullptr, &moved); }
    bool asleep() const { return wakeA_ != nullptr; }
    // Skips fixedUpdate() until the count moves from what it is now: for a
    // behaviour whose step does nothing until a counted value is written (a
    // body starting to fall off) and nothing since. Asked in its own turn of
    // the step, so a write earlier in the same step wakes it at once. Apart
    // from the update pass's sleep. The count must outlive the sleep.
    void sleepStepsUntilMoved(const WriteCount& count);
    bool stepsAsleep() const { return stepWake_ != nullptr; }
    // The same for onGui(): skipped until the count moves, apart from the
    // other two sleeps. The count must outlive the sleep.
    void sleepGuiUntilMoved(const WriteCount& count);
    bool guiAsleep() const { return guiWake_ != nullptr; }

private:
    friend class Engine;
    void sleepOn(const WriteCount& a, const WriteCount* b, const GameObject* moved);
    void wake();
    // Whether update() is skipped this time; a moved count ends the sleep.
    bool sleeping();
    std::uint32_t hooks_ = 0;
    bool started_ = false;
    const WriteCount* wakeA_ = nullptr;  // null: awake
    const WriteCount* wakeB_ = nullptr;
    const GameObject* wakeObject_ = nullptr;  // whose transform wakes it, if any
    std::uint64_t seenA_ = 0, seenB_ = 0;
    std::uint32_t seenT_ = 0;
    std::size_t updateOrder_ = 0;  // rank in the engine's update list (rising along it)
    // Whether fixedUpdate() is skipped this time; a moved count ends the sleep.
    bool stepSleeping();
    void leaveStepSleep() {
        if (stepWake_) stepWake_->dropSleeper(kStepPass);
        stepWake_ = nullptr;
    }
    const WriteCount* stepWake_ = nullptr;  // null: its steps run
    std::uint64_t stepSeen_ = 0;
    std::size_t fixedOrder_ = 0;  // rank in the engine's fixed-step list (rising along it)
    // Whether onGui() is skipped this time; a moved count ends the sleep.
    bool guiSleeping();
    void leaveGuiSleep() {
        if (guiWake_) guiWake_->dropSleeper(kGuiPass);
        guiWake_ = nullptr;
    }
    const WriteCount* guiWake_ = nullptr;  // null: its GUI passes run
    std::uint64_t guiSeen_ = 0;
    std::size_t guiOrder_ = 0;  // rank in the engine's GUI list (rising along it)
};

}  // namespace engine
