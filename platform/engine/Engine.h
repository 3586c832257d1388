#pragma once
// The engine: objects and their scenes, the frame loop with its fixed
// physics steps, delayed calls, pointer dispatch, and the services the
// behaviours reach (physics, audio, the key-value store, random numbers).
//
// One frame, in this order:
//   zero or more fixed steps of kFixedStep seconds, each: the pointer
//   events that happened before the step starts, starts that are due,
//   physics-step callbacks, the Box2D step, the trigger and collision
//   callbacks of that step, deferred destroys, a requested scene load, the
//   step observer; then the remaining pointer events, frame callbacks, due
//   delayed calls, the GUI pass, each followed by deferred destroys and a
//   requested scene load.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "platform/math/Vec.h"

namespace engine {

class AdSdk;
class AudioDevice;
class Camera;
class KeyValueStore;
class PhysicsWorld;
class PointerBinding;
class SceneLibrary;
class UrlOpener;
struct ObjectDesc;

constexpr float kFixedStep = 0.02f;       // seconds per physics step
constexpr float kMaxFrameTime = 0.25f;    // longer frames are cut, so a stall cannot snowball
constexpr Vec2 kDefaultScreen{630.0f, 1120.0f};  // headless view: 9:16, 80 px per unit
// Colliders one scene load (or spawn) may bring: overlapping bodies make
// contacts by the square of their number, and this many make half a
// million at most.
constexpr std::size_t kMaxSceneBodies = 1000;

enum class LoadMode { Replace, Additive };

struct EngineConfig {
    std::filesystem::path scenesDir = PULLSHOT_SCENES_DIR;
    // Further folders searched after scenesDir for scenes and templates
    // (tests keep their fixture scenes beside the real ones this way).
    std::vector<std::filesystem::path> extraSceneDirs;
    std::uint64_t seed = 1;
    Vec2 screen = kDefaultScreen;  // pixels of the view
    KeyValueStore* store = nullptr;  // null: values kept in memory
    AudioDevice* audio = nullptr;    // null: the null device
    UrlOpener* url = nullptr;        // null: addresses are recorded, nothing opens
    AdSdk* ads = nullptr;            // null: the scripted SDK, which loads nothing unless told
    std::ostream* diagnostics = nullptr;  // null: standard error
};

class Engine {
public:
    Engine(const Registry& registry, EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine whose callbacks are running: static game code (shared
    // state, button sounds) reaches the engine through it.
    static Engine& current();
    static Engine* currentOrNull();

    // --- Driving.
    void frame(float dt);            // one rendered frame of dt seconds
    void step();                     // one frame of exactly one physics step
    // Called after every physics step with its callbacks: the front end
    // records poses to draw between steps; tools watch a run step by step.
    void setStepObserver(std::function<void()> observer) { stepObserver_ = std::move(observer); }
    const std::function<void()>& stepObserver() const { return stepObserver_; }

    // --- Time.
    // Paused, time stands still: frames run their callbacks with a frame
    // time of 0 and handle pointer events at once, but no physics step and
    // no delayed call is due (an overlay can be used over a stopped game).
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    // The step length inside a physics step, else the frame's.
    float deltaTime() const { return inFixed_ ? kFixedStep : frameDt_; }
    double time() const { return time_; }             // seconds of frames so far
    double fixedTime() const { return fixedTime_; }   // seconds of physics steps so far
    std::uint64_t stepCount() const { return steps_; }
    std::uint64_t frameCount() const { return frames_; }
    bool inFixedStep() const { return inFixed_; }
    // Fraction of a step that the frame time is ahead of the last physics
    // step, 0..1: for drawing bodies between their last two poses.
    float interpolation() const;

    // --- Scenes.
    // Takes effect after the running callback returns.
    void loadScene(std::string_view name, LoadMode mode = LoadMode::Replace);
    // At once, outside callbacks. On a bad scene file returns false with the
    // message in error and leaves the loaded scenes as they were.
    bool loadSceneNow(std::string_view name, LoadMode mode, std::string* error = nullptr);
    const std::vector<std::string>& loadedScenes() const { return loadedScenes_; }
    // Destroys what a loaded scene made (persistent objects stay) and
    // forgets it; deferred inside callbacks as destroy() is.
    void unloadScene(std::string_view name);
    bool isLoaded(std::string_view name) const;
    // Moves whenever the loaded scenes change, to a value no engine of the
    // process had before: what is worked out from them can be kept until then.
    std::uint64_t scenesStamp() const { return scenesStamp_; }
    // Moves with the scenes stamp: a behaviour can sleep on it.
    const WriteCount& scenesWrites() const { return scenesWrites_; }
    SceneLibrary& scenes() { return *scenes_; }
    // From any thread: a note for the main thread, which every engine turns
    // into a write of threadNotes() before its next update pass. A
    // behaviour that waits on another thread's mailbox sleeps on that count
    // instead of looking every frame.
    static void noteFromAnyThread();
    const WriteCount& threadNotes() const { return threadNotes_; }
    // The last scene error, if a requested load failed.
    const std::string& lastError() const { return lastError_; }

    // --- Objects.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // Deferred: the object and its children go at the end of the current
    // step's or pass's callbacks.
    void destroy(GameObject& object);
    // The root of the object survives scene loads from now on.
    void makePersistent(GameObject& object);
    // A copy of a template object at a world position and angle.
    GameObject* spawn(const Prefab& prefab, Vec3 position, float rotation);
    bool isAlive(std::uint64_t id) const;
    // In creation order, which is the order of their ids.
    const std::vector<GameObject*>& objects() const { return objects_; }
    // Moves whenever an object is added or freed or gains a component, so a
    // list kept of some of the objects is made again only then.
    std::uint64_t objectsStamp() const { return objectsStamp_; }
    // Builds an empty object (tests, tools).
    GameObject& createObject(std::string name);
    // Adds a registered component to a live object and attaches it at once
    // (tests, tools); a behaviour is awoken and will start before its first
    // frame or step.
    Component& addComponentByName(GameObject& o, std::string_view typeName);
    template <class T> T& addComponent(GameObject& o, std::string_view typeName);

    // --- Delayed calls.
    // By the name of a registered method of the behaviour's type, looked up
    // now; a name it lacks is reported and nothing is queued.
    void invoke(Behaviour& behaviour, std::string_view method, float delay);
    // By the method itself (callMethod<T, &T::M> for a behaviour that is a
    // T): no lookup, for calls made on every hit.
    void invoke(Behaviour& behaviour, MethodFn method, float delay);
    // Several, each after its delay from now, as one call each in the order
    // given: a hit's pulse asks for five at once.
    struct DelayedCall {
        float delay;      // seconds from now
        MethodFn method;  // callMethod<T, &T::M> for a behaviour that is a T
    };
    void invoke(Behaviour& behaviour, std::span<const DelayedCall> calls);
    std::size_t pendingInvokes() const { return invokeEnd_ - invokeNext_; }

    // --- Random numbers, uniform in [min, max].
    float randomRange(float min, float max) { return random_.range(min, max); }
    void seed(std::uint64_t s) { random_.reseed(s); }

    // --- Pointer. Screen positions in pixels of the view; the world
    // positions of headless input pass through the main camera too.
    // An event may carry the engine time at which it happened (within the
    // coming frame or later): it is handled just before the first physics
    // step that starts at or after that time (in a later frame if that step
    // is not due yet), so a gesture takes effect on the same step whatever
    // the frame rate. Without a time, an event is handled after the coming
    // frame's steps.
    using EventTime = std::optional<double>;
    void pointerPressScreen(Vec2 pixel, EventTime at = {});
    void pointerMoveScreen(Vec2 pixel, EventTime at = {});
    void pointerReleaseScreen(Vec2 pixel, EventTime at = {});
    void pointerCancel();            // a drag under way is dropped (focus lost)
    void pointerPress(Vec2 world, EventTime at = {});
    void pointerMove(Vec2 world, EventTime at = {});
    void pointerRelease(Vec2 world, EventTime at = {});
    Vec2 pointerScreen() const { return pointerScreen_; }
    Vec2 pointerWorld() const;       // the pointer through the main camera
    bool pointerDown() const { return pointerHeld_; }
    Camera* mainCamera() const;
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 s) { screen_ = s; }

    // --- Services.
    const Registry& registry() const { return registry_; }
    PhysicsWorld& physics() { return *physics_; }
    const PhysicsWorld& physics() const { return *physics_; }
    AudioDevice& audio() { return *audio_; }
    KeyValueStore& store() { return *store_; }
    UrlOpener& url() { return *url_; }
    AdSdk& ads() { return *ads_; }
    std::ostream& diagnostics() { return *diagnostics_; }

    // Builds objects from a description; used by scene loads and spawns.
    // Returns the roots, or null with error set.
    bool instantiate(const std::vector<const ObjectDesc*>& roots, int sceneIndex,
                     std::vector<GameObject*>* made, std::string* error);

private:
    struct Invoke {
        double due;  // engine time, seconds
        Behaviour* behaviour;
        MethodFn method;
    };
    struct PointerEvent {
        enum Kind { Press, Move, Release, Cancel } kind;
        Vec2 pixel;
        EventTime at;
    };

    [[gnu::always_inline]] inline void fixedStep();  // one caller: the frame
    // Before the fixed step and the update pass: starts that are due, then
    // the hook lists rebuilt if objects or components were added. Most
    // passes have neither, which one flag says.
    void runSetup() {
        if (setupDue_) runPendingSetup();
    }
    void runPendingSetup();
    void runPendingStarts();
    void rebuildHookLists();
    // A hook's awake behaviours: of its list, those started, of active
    // objects and not asleep for it, in the list's order; and the counts
    // they were worked out at.
    struct AwakeList {
        explicit AwakeList(SleepPass pass) : moves(&gSleepMoves[pass]) {}
        std::vector<Behaviour*> list;
        const SleepMoves* moves;        // the pass's
        std::uint64_t movesSeen = 0;    // its moves when worked out
        std::uint64_t changesSeen = 0;  // and its changes, which move with them
    };
    enum class Hook { kUpdate, kFixed, kGui };
    // A behaviour's place in the hook's list, what its hook sleeps on (null:
    // awake), whether it still sleeps, and its hook run.
    template <Hook H>
    static std::size_t orderIn(const Behaviour* b);
    template <Hook H>
    static const WriteCount* waitIn(const Behaviour* b);
    template <Hook H>
    static bool asleepIn(Behaviour* b);
    template <Hook H>
    static void run(Behaviour* b);
    // The hook's list and its awake list.
    template <Hook H>
    const std::vector<Behaviour*>& listOf() const {
        if constexpr (H == Hook::kUpdate) return updateList_;
        else if constexpr (H == Hook::kFixed) return fixedList_;
        else return guiList_;
    }
    template <Hook H>
    static const SleepMoves& movesOf() {
        if constexpr (H == Hook::kUpdate) return gSleepMoves[kUpdatePass];
        else if constexpr (H == Hook::kFixed) return gSleepMoves[kStepPass];
        else return gSleepMoves[kGuiPass];
    }
    template <Hook H>
    AwakeList& awakeOf() {
        if constexpr (H == Hook::kUpdate) return awake_;
        else if constexpr (H == Hook::kFixed) return fixedAwake_;
        else return guiAwake_;
    }
    // The pass over the hook's awake behaviours.
    template <Hook H>
    [[gnu::always_inline]] inline void runAwake();
    template <Hook H>
    void refreshAwake();
    // After a run that may have woken a sleeper: the awake list worked out
    // again, and the place in it after the one that ran (of rank done).
    template <Hook H>
    Behaviour* const* resumeAwake(std::size_t done);
    // The lowest place in each hook's list of the behaviours being freed.
    struct FirstFreed {
        static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
        std::size_t update = kNone, fixed = kNone, gui = kNone;
        void note(const Behaviour* b);
    };
    template <Hook H>
    void dropFreed(std::size_t first, std::vector<Behaviour*>& all, AwakeList& awake);
    // Most frames nobody's GUI pass is awake and nothing may have woken one.
    void runGui() {
        // The pass's own moves, not through the list's pointer to them.
        if (!guiAwake_.list.empty() || guiAwake_.changesSeen != movesOf<Hook::kGui>().changes) runGuiPass();
    }
    void runGuiPass();
    void flushDestroyed();
    void applyPendingLoad();
    void afterPass();
    void dispatchPointer(const PointerEvent& e);
    // Dispatches the queued events due by limit, in order; at the end of a
    // frame also those without a time.
    void dispatchDuePointer(double limit, bool frameEnd);
    void deliverContacts();
    void runInvokes();
    GameObject* build(const ObjectDesc& d, GameObject* parent, int sceneIndex,
                      std::vector<GameObject*>& all, std::string* error, const std::string& path);
    bool buildAll(const std::vector<const ObjectDesc*>& roots, int sceneIndex, std::vector<GameObject*>& all,
                  std::string* error);
    void attach(const std::vector<GameObject*>& made);
    void registerObjects(const std::vector<GameObject*>& made);
    void collectSubtree(GameObject* o, std::vector<GameObject*>& out);
    // The subtree of a root of a destroy batch, marked as being freed.
    void collectDoomed(GameObject* o, std::vector<GameObject*>& out);
    void markPending(GameObject& o);
    void unloadNonPersistent();
    void freeObjects(const std::vector<GameObject*>& doomed);

    const Registry& registry_;
    EngineConfig config_;
    std::unique_ptr<SceneLibrary> scenes_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<AudioDevice> ownedAudio_;
    std::unique_ptr<KeyValueStore> ownedStore_;
    std::unique_ptr<UrlOpener> ownedUrl_;
    std::unique_ptr<AdSdk> ownedAds_;
    AudioDevice* audio_ = nullptr;
    KeyValueStore* store_ = nullptr;
    UrlOpener* url_ = nullptr;
    AdSdk* ads_ = nullptr;
    std::ostream* diagnostics_ = nullptr;
    Random random_;

    // In creation order, so by rising id (an object's id is taken when it is
    // built, and it is listed before anything built after it); owned.
    std::vector<GameObject*> objects_;
    std::uint64_t objectsStamp_ = 0;
    // The first place in objects_ of an id or of the next one alive.
    std::vector<GameObject*>::const_iterator firstFrom(std::uint64_t id) const;
    std::uint64_t nextId_ = 1;
    std::vector<std::string> loadedScenes_;
    std::vector<int> loadedIndices_;  // the scene index of each, for its objects
    std::uint64_t scenesStamp_ = 0;
    WriteCount scenesWrites_;
    void scenesChanged();
    WriteCount threadNotes_;
    std::uint64_t threadNotesSeen_ = 0;  // the process's note count when threadNotes_ last moved
    void takeThreadNotes();
    int nextSceneIndex_ = 1;

    // Behaviours by hook, in creation order; rebuilt when objects or
    // components are added, while freed ones leave in place (dropFreed).
    bool hooksDirty_ = true;
    bool setupDue_ = true;  // a start may be waiting or hooksDirty_ is set
    std::vector<Behaviour*> fixedList_, updateList_, guiList_;
    AwakeList awake_{kUpdatePass}, fixedAwake_{kStepPass}, guiAwake_{kGuiPass};  // of updateList_, fixedList_, guiList_
    std::vector<Behaviour*> pendingStart_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<GameObject*> destroyBatch_, destroySubtree_;  // flushDestroyed's, kept for their room
    std::vector<GameObject*> contactDoomed_;  // deliverContacts's objects due for destruction, kept for its room

    struct PendingLoad {
        std::string name;
        LoadMode mode;
    };
    std::vector<PendingLoad> pendingLoads_;
    bool queued_ = false;  // true whenever a destroy or a load is queued
    std::string lastError_;

    // The pending calls are [invokeNext_, invokeEnd_) of the list's room, by
    // due time, those due at one time in the order asked; those before have
    // run. Most are asked after all pending ones (a hit's pulse), so one goes
    // in at the end and one due comes off the front.
    static constexpr std::size_t kInvokeRoom = 64;  // calls, at first; doubled when full of pending ones
    std::vector<Invoke> invokes_;
    std::size_t invokeNext_ = 0, invokeEnd_ = 0;
    // The first pending call's due time; infinity when none is pending.
    double nextInvokeDue_ = std::numeric_limits<double>::infinity();
    void compactInvokes();  // drops the calls that have run
    bool invokesFull() const { return invokes_.begin() + static_cast<std::ptrdiff_t>(invokeEnd_) == invokes_.end(); }
    inline void queueInvoke(const Invoke& call);  // into a list with room
    [[gnu::noinline]] void makeInvokeRoom();
    [[gnu::noinline]] void queueInvokeAfterRoom(const Invoke& call);

    std::vector<PointerEvent> pointerQueue_;
    void queuePointer(const PointerEvent& e) {
        pointerQueue_.push_back(e);
        pointerQueued_ = true;
    }
    // Scratch of the pointer dispatch, kept for their room: a gesture
    // allocates nothing once they have grown.
    std::vector<PointerEvent> pointerBatch_;
    std::vector<PointerBinding*> pointerSurfaces_, pointerTargets_;
    std::vector<bool> pointerLeft_;
    std::function<void()> stepObserver_;
    std::vector<PointerBinding*> pressed_;     // bindings that took the press
    std::vector<bool> left_;                   // each has seen the pointer leave
    // Where each pressed object stood at the press: leaving is judged
    // against that place, so a press on a button that scrolls away with
    // the finger (a stage list) is still cancelled by the drag.
    std::vector<Vec2> pressedAt_;
    Vec2 pointerScreen_{};
    bool pointerHeld_ = false;
    Vec2 screen_ = kDefaultScreen;

    double time_ = 0.0, fixedTime_ = 0.0;
    double nextStepTime_ = kFixedStep;  // fixedTime_ + kFixedStep: when the next step is due
    float frameDt_ = 0.0f;
    std::uint64_t steps_ = 0, frames_ = 0;
    bool inFixed_ = false;
    bool dispatching_ = false;
    bool paused_ = false;
    // Whether pointerQueue_ holds events: the frame looks at every step, and
    // one flag beside the others it reads is cheaper than the queue's ends.
    bool pointerQueued_ = false;
    std::vector<const std::string*> descPaths_;  // file places of the objects being built
};

template <class T>
T& Engine::addComponent(GameObject& o, std::string_view typeName) {
    return static_cast<T&>(addComponentByName(o, typeName));
}

}  // namespace engine
