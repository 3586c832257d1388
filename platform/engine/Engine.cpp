#include "platform/engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <limits>
#include <iostream>

#include "platform/ads/ScriptedAdSdk.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/null/NullAudio.h"
#include "platform/engine/Names.h"
#include "platform/input/PointerBinding.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/store/KeyValueStore.h"
#include "platform/url/UrlOpener.h"

namespace engine {

namespace {
Engine* gCurrent = nullptr;
std::atomic<std::uint64_t> gScenesStamp{0};
// Notes from other threads (noteFromAnyThread): only ever counts up.
std::atomic<std::uint64_t> gThreadNotes{0};
// Frame and step times are sums of the same float lengths; this absorbs
// the rounding of frame lengths that are not multiples of the step.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

void Behaviour::invoke(std::string_view method, float delay) { engine().invoke(*this, method, delay); }

void Behaviour::sleepOn(const WriteCount& a, const WriteCount* b, const GameObject* moved) {
    if (wakeA_) wake();
    a.addSleeper(kUpdatePass);
    if (b) b->addSleeper(kUpdatePass);
    if (moved) ++moved->sleepers_;
    ++gSleepMoves[kUpdatePass].changes;  // it leaves the awake list
    wakeA_ = &a;
    wakeB_ = b;
    wakeObject_ = moved;
    seenA_ = a.value;
    seenB_ = b ? b->value : 0;
    seenT_ = moved ? moved->transformStamp_ : 0;
}

namespace {
// A fixed step's or a GUI pass's sleep on one count, in place of the one it
// had.
void sleepOnCount(SleepPass pass, const WriteCount*& wake, std::uint64_t& seen, const WriteCount& count) {
    if (wake) wake->dropSleeper(pass);
    count.addSleeper(pass);
    ++gSleepMoves[pass].changes;  // it leaves the awake list
    wake = &count;
    seen = count.value;
}
}  // namespace

void Behaviour::sleepStepsUntilMoved(const WriteCount& count) { sleepOnCount(kStepPass, stepWake_, stepSeen_, count); }

void Behaviour::sleepGuiUntilMoved(const WriteCount& count) { sleepOnCount(kGuiPass, guiWake_, guiSeen_, count); }

void Behaviour::wake() {
    wakeA_->dropSleeper(kUpdatePass);
    if (wakeB_) wakeB_->dropSleeper(kUpdatePass);
    if (wakeObject_) --wakeObject_->sleepers_;
    wakeA_ = wakeB_ = nullptr;
    wakeObject_ = nullptr;
}

Engine::Engine(const Registry& registry, EngineConfig config)
    : registry_(registry),
      config_(std::move(config)),
      scenes_(std::make_unique<SceneLibrary>(registry, config_.scenesDir, config_.extraSceneDirs)),
      physics_(std::make_unique<PhysicsWorld>()),
      random_(config_.seed),
      screen_(config_.screen) {
    if (config_.audio) {
        audio_ = config_.audio;
    } else {
        ownedAudio_ = std::make_unique<NullAudio>();
        audio_ = ownedAudio_.get();
    }
    if (config_.store) {
        store_ = config_.store;
    } else {
        ownedStore_ = std::make_unique<MemoryStore>();
        store_ = ownedStore_.get();
    }
    if (config_.url) {
        url_ = config_.url;
    } else {
        ownedUrl_ = std::make_unique<RecordingUrlOpener>();
        url_ = ownedUrl_.get();
    }
    if (config_.ads) {
        ads_ = config_.ads;
    } else {
        ownedAds_ = std::make_unique<ScriptedAdSdk>();
        ads_ = ownedAds_.get();
    }
    diagnostics_ = config_.diagnostics ? config_.diagnostics : &std::cerr;
    objects_.reserve(256);
    invokes_.resize(kInvokeRoom);
    fixedList_.reserve(128);
    updateList_.reserve(128);
    awake_.list.reserve(128);
    fixedAwake_.list.reserve(128);
    guiList_.reserve(16);
    guiAwake_.list.reserve(16);
    pendingStart_.reserve(128);
    // Room for a busy step's destroys and a gesture's events, so that a
    // step after a stage's first allocates nothing.
    pendingDestroy_.reserve(64);
    destroyBatch_.reserve(64);
    destroySubtree_.reserve(64);
    contactDoomed_.reserve(64);
    pointerQueue_.reserve(16);
    pointerBatch_.reserve(16);
    for (auto* v : {&pressed_, &pointerSurfaces_, &pointerTargets_}) v->reserve(16);
    left_.reserve(16);
    pointerLeft_.reserve(16);
    pressedAt_.reserve(16);
    scenesChanged();
    threadNotesSeen_ = gThreadNotes.load(std::memory_order_relaxed);
    gCurrent = this;
}

void Engine::noteFromAnyThread() { gThreadNotes.fetch_add(1, std::memory_order_release); }

void Engine::takeThreadNotes() {
    threadNotesSeen_ = gThreadNotes.load(std::memory_order_acquire);
    threadNotes_.note();
}

void Engine::scenesChanged() {
    scenesStamp_ = ++gScenesStamp;
    scenesWrites_.note();
}

Engine::~Engine() {
    Engine* prev = gCurrent;
    gCurrent = this;
    std::vector<GameObject*> all;
    for (GameObject* o : objects_)
        if (!o->parent()) collectSubtree(o, all);
    std::reverse(all.begin(), all.end());
    freeObjects(all);
    gCurrent = prev == this ? nullptr : prev;
}

Engine& Engine::current() {
    assert(gCurrent && "no engine is running");
    return *gCurrent;
}
Engine* Engine::currentOrNull() { return gCurrent; }

float Engine::interpolation() const {
    const double f = (time_ - fixedTime_) / kFixedStep;
    return static_cast<float>(std::clamp(f, 0.0, 1.0));
}

// --- Frame loop ------------------------------------------------------------

void Engine::frame(float dt) {
    gCurrent = this;
    // Paused, the frame takes no time: no step is due and no delayed call.
    frameDt_ = paused_ ? 0.0f : std::clamp(dt, 0.0f, kMaxFrameTime);
    time_ += frameDt_;
    // A pause asked for by a pointer event stops the steps still due.
    const double due = time_ + kTimeEpsilon;  // steps do not move the frame time
    while (!paused_ && nextStepTime_ <= due) {
        if (pointerQueued_) dispatchDuePointer(fixedTime_, false);
        if (paused_) break;
        fixedStep();
    }
    if (paused_) frameDt_ = 0.0f;

    // Events after the start of the next step wait for it, so each one
    // reaches the handlers at the step boundary it belongs to; paused, no
    // step comes, and they are handled now.
    dispatching_ = true;
    if (pointerQueued_)
        dispatchDuePointer(paused_ ? std::numeric_limits<double>::infinity() : fixedTime_, true);

    runSetup();
    if (gThreadNotes.load(std::memory_order_acquire) != threadNotesSeen_) takeThreadNotes();
    runAwake<Hook::kUpdate>();
    afterPass();

    if (nextInvokeDue_ <= due) runInvokes();
    afterPass();

    if (hooksDirty_) rebuildHookLists();
    runGui();
    afterPass();
    dispatching_ = false;
    ++frames_;
}

void Engine::step() { frame(kFixedStep); }

inline void Engine::fixedStep() {
    inFixed_ = true;
    dispatching_ = true;
    fixedTime_ = nextStepTime_;
    nextStepTime_ = fixedTime_ + kFixedStep;
    ++steps_;
    runSetup();
    runAwake<Hook::kFixed>();
    physics_->step(kFixedStep);
    if (!physics_->events().empty()) deliverContacts();
    inFixed_ = false;
    afterPass();
    dispatching_ = false;
    if (stepObserver_) stepObserver_();
}

void Engine::afterPass() {
    // Runs after every pass; most have nothing queued, which one flag says.
    if (!queued_) return;
    queued_ = false;
    if (!pendingDestroy_.empty()) flushDestroyed();
    if (!pendingLoads_.empty()) applyPendingLoad();
    if (!pendingDestroy_.empty() || !pendingLoads_.empty()) queued_ = true;
}

void Engine::runPendingSetup() {
    if (!pendingStart_.empty()) runPendingStarts();
    if (hooksDirty_) rebuildHookLists();
    // Starts held back (of an inactive object) are looked at again each pass.
    setupDue_ = !pendingStart_.empty();
}

void Engine::runPendingStarts() {
    // Index loop: a start may create objects whose starts also run now.
    for (std::size_t i = 0; i < pendingStart_.size();) {
        Behaviour* b = pendingStart_[i];
        if (b->gameObject().destroyPending() || !b->gameObject().activeInHierarchy()) {
            ++i;
            continue;
        }
        pendingStart_.erase(pendingStart_.begin() + static_cast<std::ptrdiff_t>(i));
        b->started_ = true;
        noteSleepMove();  // the awake lists hold only started behaviours
        if (b->hooks_ & kHookStart) b->start();
    }
}

template <Engine::Hook H>
inline std::size_t Engine::orderIn(const Behaviour* b) {
    if constexpr (H == Hook::kUpdate) return b->updateOrder_;
    else if constexpr (H == Hook::kFixed) return b->fixedOrder_;
    else return b->guiOrder_;
}

template <Engine::Hook H>
inline const WriteCount* Engine::waitIn(const Behaviour* b) {
    if constexpr (H == Hook::kUpdate) return b->wakeA_;
    else if constexpr (H == Hook::kFixed) return b->stepWake_;
    else return b->guiWake_;
}

template <Engine::Hook H>
inline bool Engine::asleepIn(Behaviour* b) {
    if constexpr (H == Hook::kUpdate) return b->sleeping();
    else if constexpr (H == Hook::kFixed) return b->stepSleeping();
    else return b->guiSleeping();
}

template <Engine::Hook H>
inline void Engine::run(Behaviour* b) {
    if constexpr (H == Hook::kUpdate) b->update();
    else if constexpr (H == Hook::kFixed) b->fixedUpdate();
    else b->onGui();
}

// A pass goes through the hook's awake behaviours, in the order of its
// list. Whatever may wake one of its sleepers moves the pass's moves; then
// the awake ones are worked out again and the pass goes on after the
// behaviour that ran last, so a sleeper woken by a write earlier in the pass
// runs in its own turn, as if it had looked itself. One that falls asleep
// has had its turn: it leaves the list at the next pass.
template <Engine::Hook H>
inline void Engine::runAwake() {
    AwakeList& awake = awakeOf<H>();
    const SleepMoves& moves = movesOf<H>();
    if (awake.changesSeen != moves.changes) refreshAwake<H>();
    // The awake list changes only in refreshAwake, out of this loop: after a
    // run, *at is still the one that ran. Stepping past it only once it is
    // known that nothing woke keeps one place across each run, not two.
    Behaviour* const* at = awake.list.data();
    Behaviour* const* end = at + awake.list.size();
    std::uint64_t seen = awake.movesSeen;
    while (at != end) {
        run<H>(*at);
        // Most runs wake nobody: that way is the straight one.
        if (moves.moves == seen) [[likely]] {
            ++at;
            continue;
        }
        at = resumeAwake<H>(orderIn<H>(*at));
        end = awake.list.data() + awake.list.size();
        seen = awake.movesSeen;
    }
}

void Engine::runGuiPass() { runAwake<Hook::kGui>(); }

template <Engine::Hook H>
Behaviour* const* Engine::resumeAwake(std::size_t done) {
    refreshAwake<H>();
    // The first awake one after the one that ran, in the hook's list.
    const std::vector<Behaviour*>& awake = awakeOf<H>().list;
    return std::upper_bound(awake.data(), awake.data() + awake.size(), done,
                            [](std::size_t order, const Behaviour* x) { return order < orderIn<H>(x); });
}

template <Engine::Hook H>
void Engine::refreshAwake() {
    AwakeList& awake = awakeOf<H>();
    const SleepMoves& moves = movesOf<H>();
    const std::vector<Behaviour*>& all = listOf<H>();
    if (awake.movesSeen == moves.moves) {
        // Only falls asleep since the list was worked out: nothing that may
        // wake a sleeper has moved, so the sleepers stay asleep and the
        // awake list only loses those that fell asleep.
        std::erase_if(awake.list, [](const Behaviour* b) { return waitIn<H>(b) != nullptr; });
        awake.changesSeen = moves.changes;
        return;
    }
    // The sleep first: most are asleep on a count that stayed, and are
    // passed by without a look at their objects. One whose count moved wakes
    // here even if it is not started or its object is off; it is listed
    // once it is both, as it would have woken then.
    awake.list.clear();
    for (Behaviour* b : all)
        if ((!waitIn<H>(b) || !asleepIn<H>(b)) && b->started_ && b->gameObject().activeInHierarchy())
            awake.list.push_back(b);
    awake.movesSeen = moves.moves;
    awake.changesSeen = moves.changes;
}

void Engine::rebuildHookLists() {
    fixedList_.clear();
    updateList_.clear();
    guiList_.clear();
    for (GameObject* o : objects_)
        for (const auto& c : o->components()) {
            if (!c->type().behaviour) continue;
            auto* b = static_cast<Behaviour*>(c.get());
            if (b->hooks_ & kHookFixedUpdate) {
                b->fixedOrder_ = fixedList_.size();
                fixedList_.push_back(b);
            }
            if (b->hooks_ & kHookUpdate) {
                b->updateOrder_ = updateList_.size();
                updateList_.push_back(b);
            }
            if (b->hooks_ & kHookGui) {
                b->guiOrder_ = guiList_.size();
                guiList_.push_back(b);
            }
        }
    hooksDirty_ = false;
    // The awake lists are worked out again, with room for all, so that
    // doing it never allocates. Emptied now: until a pass works one out it
    // may hold behaviours freed since, which dropFreed must not look at.
    for (auto [awake, all] : {std::pair{&awake_, &updateList_}, {&fixedAwake_, &fixedList_}, {&guiAwake_, &guiList_}}) {
        awake->list.clear();
        awake->movesSeen = awake->moves->moves - 1;
        awake->changesSeen = awake->moves->changes - 1;
        awake->list.reserve(all->size());
    }
}

void Engine::FirstFreed::note(const Behaviour* b) {
    if (b->hooks_ & kHookUpdate) update = std::min(update, b->updateOrder_);
    if (b->hooks_ & kHookFixedUpdate) fixed = std::min(fixed, b->fixedOrder_);
    if (b->hooks_ & kHookGui) gui = std::min(gui, b->guiOrder_);
}

// Freed behaviours leave the hook's list and its awake list in place, the
// rest keeping their order: destroys in flight (a shot's launch, a goal)
// need no rebuild over every object's components, and the awake list stays
// what it was for the others (a child left without its parent that changes
// activeInHierarchy moves every pass's moves, which re-lists them).
template <Engine::Hook H>
void Engine::dropFreed(std::size_t first, std::vector<Behaviour*>& all, AwakeList& awake) {
    if (first == FirstFreed::kNone) return;
    const auto freed = [](const Behaviour* b) { return b->gameObject().freeing_; };
    const auto from = [first](std::vector<Behaviour*>& v) {
        return std::lower_bound(v.begin(), v.end(), first,
                                [](const Behaviour* x, std::size_t order) { return orderIn<H>(x) < order; });
    };
    all.erase(std::remove_if(from(all), all.end(), freed), all.end());
    awake.list.erase(std::remove_if(from(awake.list), awake.list.end(), freed), awake.list.end());
}

void Engine::deliverContacts() {
    // An object destroyed before this step's contacts (in a fixed update)
    // is gone for them: it takes part in none of its contacts. One destroyed
    // by a contact callback still gets the rest of the step's contacts.
    std::vector<GameObject*>& doomed = contactDoomed_;
    doomed.clear();
    for (GameObject* root : pendingDestroy_) collectSubtree(root, doomed);
    const auto isDoomed = [&doomed](const GameObject& o) {
        return std::find(doomed.begin(), doomed.end(), &o) != doomed.end();
    };
    const auto& events = physics_->events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const ContactEvent e = events[i];
        GameObject& a = e.a->gameObject();
        GameObject& b = e.b->gameObject();
        if (!doomed.empty() && (isDoomed(a) || isDoomed(b))) continue;
        const std::uint32_t hook = e.kind == ContactKind::TriggerEnter  ? kHookTriggerEnter
                                   : e.kind == ContactKind::TriggerExit ? kHookTriggerExit
                                                                        : kHookCollisionEnter;
        auto send = [&](GameObject& self, GameObject& other) {
            // Components may be added by the callbacks: index, don't
            // iterate, and count them again after each callback.
            const auto& comps = self.components();
            for (std::size_t k = 0, n = comps.size(); k < n; ++k) {
                Component* c = comps[k].get();
                if (!c->type().behaviour) continue;
                auto* beh = static_cast<Behaviour*>(c);
                if (!(beh->hooks_ & hook)) continue;
                if (hook == kHookTriggerEnter) beh->onTriggerEnter(other);
                else if (hook == kHookTriggerExit) beh->onTriggerExit(other);
                else beh->onCollisionEnter(other);
                n = comps.size();
            }
        };
        send(a, b);
        send(b, a);
    }
}

void Engine::runInvokes() {
    // A call may ask for more, due now or later: the loop reads the list
    // again each time.
    const double limit = time_ + kTimeEpsilon;
    while (invokeNext_ < invokeEnd_ && invokes_[invokeNext_].due <= limit) {
        const Invoke call = invokes_[invokeNext_++];
        // A freed object's calls left with it (freeObjects): the behaviour is alive.
        if (!call.behaviour->gameObject().destroyPending()) call.method(call.behaviour);
    }
    if (invokeNext_ == invokeEnd_) {
        invokeNext_ = invokeEnd_ = 0;
        nextInvokeDue_ = std::numeric_limits<double>::infinity();
    } else {
        nextInvokeDue_ = invokes_[invokeNext_].due;
    }
}

void Engine::compactInvokes() {
    const auto first = invokes_.begin() + static_cast<std::ptrdiff_t>(invokeNext_);
    std::move(first, invokes_.begin() + static_cast<std::ptrdiff_t>(invokeEnd_), invokes_.begin());
    invokeEnd_ -= invokeNext_;
    invokeNext_ = 0;
}

void Engine::invoke(Behaviour& b, std::string_view method, float delay) {
    const MethodFn fn = b.type().method(method);
    if (!fn) {
        *diagnostics_ << "invoke: " << b.type().name << " has no method \"" << method << "\"\n";
        return;
    }
    invoke(b, fn, delay);
}

namespace {
// Puts a call into the pending calls [first, end), which have room after
// end: after every one due by then, so those due at one time run in the
// order asked; those due later (a short delay asked after a longer one,
// mostly none) move up one.
template <class Call>
void insertByDue(Call* first, Call* end, const Call& call) {
    Call* at = end;
    for (; at != first && at[-1].due > call.due; --at) *at = at[-1];
    *at = call;
}
}  // namespace

inline void Engine::queueInvoke(const Invoke& call) {
    Invoke* const first = invokes_.data() + invokeNext_;
    insertByDue(first, invokes_.data() + invokeEnd_++, call);
    nextInvokeDue_ = first->due;
}

void Engine::invoke(Behaviour& b, MethodFn fn, float delay) {
    const Invoke call{(inFixed_ ? fixedTime_ : time_) + static_cast<double>(delay), &b, fn};
    // A full list is made room in out of line, so this path saves no registers.
    if (invokesFull()) [[unlikely]]
        return queueInvokeAfterRoom(call);
    queueInvoke(call);
}

void Engine::invoke(Behaviour& b, std::span<const DelayedCall> calls) {
    const double base = inFixed_ ? fixedTime_ : time_;
    // Room for all of them first, then each put in without another look.
    while (invokes_.size() - invokeEnd_ < calls.size()) makeInvokeRoom();
    Invoke* const first = invokes_.data() + invokeNext_;
    Invoke* end = invokes_.data() + invokeEnd_;
    for (const DelayedCall& c : calls) insertByDue(first, end++, {base + static_cast<double>(c.delay), &b, c.method});
    invokeEnd_ = static_cast<std::size_t>(end - invokes_.data());
    if (!calls.empty()) nextInvokeDue_ = first->due;
}

void Engine::makeInvokeRoom() {
    // The room of the calls that ran is taken before the list grows.
    if (invokeNext_ > 0) compactInvokes();
    else invokes_.resize(2 * invokes_.size());
}

void Engine::queueInvokeAfterRoom(const Invoke& call) {
    makeInvokeRoom();
    queueInvoke(call);
}

// --- Objects -------------------------------------------------------------

std::vector<GameObject*>::const_iterator Engine::firstFrom(std::uint64_t id) const {
    return std::lower_bound(objects_.begin(), objects_.end(), id,
                            [](const GameObject* o, std::uint64_t v) { return o->id() < v; });
}

bool Engine::isAlive(std::uint64_t id) const {
    const auto it = firstFrom(id);
    return it != objects_.end() && (*it)->id() == id;
}

GameObject* Engine::find(std::string_view name) const {
    for (GameObject* o : objects_)
        if (o->name == name && o->activeInHierarchy()) return o;
    return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    for (GameObject* o : objects_)
        if (o->tag == tag && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : objects_)
        if (o->tag == tag && o->activeInHierarchy()) out.push_back(o);
    return out;
}

void Engine::destroy(GameObject& o) {
    if (o.destroyPending_) return;
    markPending(o);
    pendingDestroy_.push_back(&o);
    queued_ = true;
}

void Engine::markPending(GameObject& o) {
    o.destroyPending_ = true;
    for (GameObject* c : o.children()) markPending(*c);
}

void Engine::makePersistent(GameObject& o) {
    GameObject* root = &o;
    while (root->parent()) root = root->parent();
    root->persistent_ = true;
}

void Engine::collectSubtree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (GameObject* c : o->children()) collectSubtree(c, out);
}

void Engine::flushDestroyed() {
    // The batch and the doomed list are members that keep their room, so a
    // step that destroys allocates nothing; detaching may destroy more,
    // which makes the next batch. The whole batch is freed at once, so the
    // engine's lists are walked once however many roots it has.
    while (!pendingDestroy_.empty()) {
        destroyBatch_.clear();
        destroyBatch_.swap(pendingDestroy_);
        std::vector<GameObject*>& doomed = destroySubtree_;
        doomed.clear();
        for (GameObject* root : destroyBatch_) {
            if (root->freeing_) continue;  // under a root earlier in the batch
            const std::size_t from = doomed.size();
            collectDoomed(root, doomed);
            // Each root's children before their parents, the roots in turn.
            std::reverse(doomed.begin() + static_cast<std::ptrdiff_t>(from), doomed.end());
        }
        freeObjects(doomed);
    }
}

void Engine::collectDoomed(GameObject* o, std::vector<GameObject*>& out) {
    o->freeing_ = true;
    out.push_back(o);
    // One under it destroyed earlier in the batch is already listed.
    for (GameObject* c : o->children_)
        if (!c->freeing_) collectDoomed(c, out);
}

// In one pass over the engine's lists, whatever the number: each object's
// components are detached in the given order (children before their
// parents), then the lists drop them all at once and they are deleted.
void Engine::freeObjects(const std::vector<GameObject*>& doomed) {
    if (doomed.empty()) return;
    FirstFreed firstFreed;
    std::uint64_t firstId = std::numeric_limits<std::uint64_t>::max();
    for (GameObject* o : doomed) {
        auto& comps = o->components_;
        for (auto it = comps.rbegin(); it != comps.rend(); ++it) (*it)->onDetach();
        // A step sleep may be on a count of another doomed object (a shadow
        // on its body's): leave it before anything is deleted.
        for (const auto& c : comps)
            if (c->type().behaviour) {
                auto* b = static_cast<Behaviour*>(c.get());
                b->leaveStepSleep();
                b->leaveGuiSleep();
                firstFreed.note(b);
            }
        o->freeing_ = true;
        firstId = std::min(firstId, o->id());
    }
    for (std::size_t i = 0; i < pressed_.size();) {
        if (pressed_[i]->gameObject().freeing_) {
            pressed_.erase(pressed_.begin() + static_cast<std::ptrdiff_t>(i));
            left_.erase(left_.begin() + static_cast<std::ptrdiff_t>(i));
            pressedAt_.erase(pressedAt_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Surviving parents lose their doomed children. Siblings come together
    // in the list, so a parent is mostly seen once; one seen again finds
    // nothing left to drop.
    const GameObject* lastKept = nullptr;
    for (GameObject* o : doomed) {
        GameObject* p = o->parent_;
        if (p && !p->freeing_ && p != lastKept) {
            lastKept = p;
            std::erase_if(p->children_, [](const GameObject* c) { return c->freeing_; });
        }
        for (GameObject* c : o->children_)
            if (!c->freeing_) {
                c->parent_ = nullptr;
                c->refreshActive();
            }
    }
    if (!pendingStart_.empty())
        std::erase_if(pendingStart_, [](const Behaviour* b) { return b->gameObject().freeing_; });
    // A destroy still pending for one freed here (a replacing load's unload)
    // goes with it.
    if (!pendingDestroy_.empty())
        std::erase_if(pendingDestroy_, [](const GameObject* o) { return o->freeing_; });
    // The list is by id: those made before the first doomed one stay put.
    const auto from = objects_.begin() + (firstFrom(firstId) - objects_.cbegin());
    objects_.erase(std::remove_if(from, objects_.end(), [](const GameObject* o) { return o->freeing_; }),
                   objects_.end());
    // Their delayed calls are dropped now, not looked up at their time.
    if (invokeNext_ < invokeEnd_) {
        compactInvokes();
        const auto end = invokes_.begin() + static_cast<std::ptrdiff_t>(invokeEnd_);
        invokeEnd_ = static_cast<std::size_t>(
            std::remove_if(invokes_.begin(), end,
                           [](const Invoke& call) { return call.behaviour->gameObject().freeing_; }) -
            invokes_.begin());
        nextInvokeDue_ = invokeEnd_ == 0 ? std::numeric_limits<double>::infinity() : invokes_.front().due;
    }
    if (!hooksDirty_) {
        dropFreed<Hook::kUpdate>(firstFreed.update, updateList_, awake_);
        dropFreed<Hook::kFixed>(firstFreed.fixed, fixedList_, fixedAwake_);
        dropFreed<Hook::kGui>(firstFreed.gui, guiList_, guiAwake_);
    }
    ++objectsStamp_;
    for (GameObject* o : doomed) delete o;
}

GameObject& Engine::createObject(std::string name) {
    auto* o = new GameObject(*this, nextId_++, std::move(name));
    o->scene_ = nextSceneIndex_ - 1;
    registerObjects({o});
    return *o;
}

Component& Engine::addComponentByName(GameObject& o, std::string_view typeName) {
    const TypeInfo* info = registry_.find(typeName);
    assert(info && "unregistered component type");
    auto c = info->create();
    c->object_ = &o;
    c->engine_ = &o.engine();
    c->type_ = info;
    Component& ref = *c;
    o.components_.push_back(std::move(c));
    ref.onAttach();
    if (info->behaviour) {
        auto& b = static_cast<Behaviour&>(ref);
        b.hooks_ = info->hooks;
        if ((b.hooks_ & kHookAwake) && o.activeInHierarchy()) b.awake();
        pendingStart_.push_back(&b);
    }
    hooksDirty_ = true;
    setupDue_ = true;
    ++objectsStamp_;
    return ref;
}

void Engine::registerObjects(const std::vector<GameObject*>& made) {
    for (GameObject* o : made) {
        assert((objects_.empty() || objects_.back()->id() < o->id()) && "objects are listed by rising id");
        objects_.push_back(o);
    }
    // Their behaviours' starts are listed by attach, which follows.
    hooksDirty_ = true;
    setupDue_ = true;
    ++objectsStamp_;
}

GameObject* Engine::build(const ObjectDesc& d, GameObject* parent, int sceneIndex, std::vector<GameObject*>& all,
                          std::string* error, const std::string& path) {
    auto* o = new GameObject(*this, nextId_++, d.name);
    all.push_back(o);
    descPaths_.push_back(&d.path);
    o->tag = d.tag;
    o->layer = d.layer;
    o->active_ = d.active;
    o->scene_ = sceneIndex;
    o->localPosition_ = d.position;
    o->localRotation_ = d.rotation;
    o->localScale_ = d.scale;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    }
    o->refreshActive();
    for (const ComponentDesc& cd : d.components) {
        auto c = cd.type->create();
        c->object_ = o;
        c->engine_ = &o->engine();
        c->type_ = cd.type;
        if (cd.type->behaviour) static_cast<Behaviour*>(c.get())->hooks_ = cd.type->hooks;
        o->components_.push_back(std::move(c));
    }
    FieldContext ctx;
    ctx.templateExists = [this](std::string_view n) { return scenes_->hasTemplate(n); };
    for (std::size_t i = 0; i < d.components.size(); ++i) {
        const ComponentDesc& cd = d.components[i];
        Component& c = *o->components_[i];
        for (auto it = cd.fields.begin(); it != cd.fields.end(); ++it) {
            const FieldSpec* spec = cd.type->field(it.key());
            const std::string err = spec->set(c, it.value(), ctx);
            if (!err.empty()) {
                if (error) *error = cd.path + ": field \"" + it.key() + "\": expected " + spec->expected + ", " + err;
                return nullptr;
            }
        }
    }
    for (const ObjectDesc& child : d.children)
        if (!build(child, o, sceneIndex, all, error, path)) return nullptr;
    return o;
}

bool Engine::buildAll(const std::vector<const ObjectDesc*>& roots, int sceneIndex, std::vector<GameObject*>& all,
                      std::string* error) {
    std::string err;
    bool ok = true;
    for (const ObjectDesc* d : roots)
        if (!build(*d, nullptr, sceneIndex, all, &err, d->path)) {
            ok = false;
            break;
        }
    // Settings that depend on the whole object are checked before anything
    // reaches the physics world, so a bad file changes nothing.
    std::size_t colliders = 0;
    for (std::size_t i = 0; ok && i < all.size(); ++i)
        for (const auto& c : all[i]->components()) {
            const std::string v = c->validate();
            const std::string& where = i < descPaths_.size() ? *descPaths_[i] : all[i]->name;
            if (!v.empty()) {
                err = where + " > components " + c->type().name + ": " + v;
                ok = false;
                break;
            }
            if (dynamic_cast<const Collider*>(c.get()) && ++colliders > kMaxSceneBodies) {
                err = where + " > components " + c->type().name + ": more than " + std::to_string(kMaxSceneBodies) +
                      " colliders in one scene";
                ok = false;
                break;
            }
        }
    descPaths_.clear();
    if (!ok) {
        for (auto it = all.rbegin(); it != all.rend(); ++it) delete *it;
        all.clear();
        if (error) *error = escapeControls(err);
    }
    return ok;
}

bool Engine::instantiate(const std::vector<const ObjectDesc*>& roots, int sceneIndex, std::vector<GameObject*>* made,
                         std::string* error) {
    std::vector<GameObject*> all;
    if (!buildAll(roots, sceneIndex, all, error)) return false;
    registerObjects(all);
    attach(all);
    if (made) *made = all;
    return true;
}

void Engine::attach(const std::vector<GameObject*>& made) {
    for (GameObject* o : made)
        for (const auto& c : o->components()) c->onAttach();
    for (GameObject* o : made)
        for (const auto& c : o->components()) {
            if (!c->type().behaviour) continue;
            auto* b = static_cast<Behaviour*>(c.get());
            pendingStart_.push_back(b);
        }
    // Awake after the whole tree exists, so awake may find its objects.
    for (GameObject* o : made)
        for (std::size_t k = 0; k < o->components().size(); ++k) {
            Component* c = o->components()[k].get();
            if (!c->type().behaviour) continue;
            auto* b = static_cast<Behaviour*>(c);
            if ((b->hooks_ & kHookAwake) && o->activeInHierarchy() && isAlive(o->id())) b->awake();
        }
}

GameObject* Engine::spawn(const Prefab& prefab, Vec3 position, float rotation) {
    try {
        const ObjectDesc& d = scenes_->templateObject(prefab.name);
        ObjectDesc copy = d;
        copy.position = position;
        copy.rotation = rotation;
        std::vector<GameObject*> made;
        std::string err;
        if (!instantiate({&copy}, nextSceneIndex_ - 1, &made, &err)) {
            *diagnostics_ << err << "\n";
            return nullptr;
        }
        return made.front();
    } catch (const SceneError& e) {
        *diagnostics_ << e.what() << "\n";
        return nullptr;
    }
}

// --- Scenes --------------------------------------------------------------

void Engine::loadScene(std::string_view name, LoadMode mode) {
    pendingLoads_.push_back({std::string(name), mode});
    queued_ = true;
    if (!dispatching_) applyPendingLoad();
}

void Engine::unloadScene(std::string_view name) {
    const auto it = std::find(loadedScenes_.begin(), loadedScenes_.end(), name);
    if (it == loadedScenes_.end()) return;
    const int index = loadedIndices_[static_cast<std::size_t>(it - loadedScenes_.begin())];
    for (GameObject* o : objects_)
        if (!o->parent() && !o->persistent() && o->sceneIndex() == index) destroy(*o);
    loadedIndices_.erase(loadedIndices_.begin() + (it - loadedScenes_.begin()));
    loadedScenes_.erase(it);
    scenesChanged();
    if (!dispatching_) flushDestroyed();
}

bool Engine::isLoaded(std::string_view name) const {
    return std::find(loadedScenes_.begin(), loadedScenes_.end(), name) != loadedScenes_.end();
}

void Engine::unloadNonPersistent() {
    std::vector<GameObject*> doomed;
    for (GameObject* o : objects_)
        if (!o->parent() && !o->persistent()) collectSubtree(o, doomed);
    std::reverse(doomed.begin(), doomed.end());
    freeObjects(doomed);
}

bool Engine::loadSceneNow(std::string_view name, LoadMode mode, std::string* error) {
    Engine* prev = gCurrent;
    gCurrent = this;
    std::string err;
    bool ok = false;
    try {
        const SceneDesc& scene = scenes_->scene(name);
        std::vector<const ObjectDesc*> roots;
        for (const ObjectDesc& d : scene.objects) roots.push_back(&d);
        // Build first, so a bad scene leaves the loaded ones untouched.
        std::vector<GameObject*> all;
        const int index = nextSceneIndex_;
        if (buildAll(roots, index, all, &err)) {
            ++nextSceneIndex_;
            if (mode == LoadMode::Replace) {
                unloadNonPersistent();
                loadedScenes_.clear();
                loadedIndices_.clear();
                scenesChanged();
                // With no body left, start from a fresh Box2D world: its
                // broad-phase keeps no trace of earlier scenes, so a stage
                // plays the same whatever was played before it.
                if (physics_->bodyCount() == 0) physics_->reset();
            }
            registerObjects(all);
            attach(all);
            loadedScenes_.push_back(std::string(name));
            loadedIndices_.push_back(index);
            scenesChanged();
            ok = true;
        }
    } catch (const SceneError& e) {
        err = e.what();
    }
    if (!ok) {
        lastError_ = err;
        if (error) *error = err;
    }
    gCurrent = prev ? prev : this;
    return ok;
}

void Engine::applyPendingLoad() {
    while (!pendingLoads_.empty()) {
        std::vector<PendingLoad> loads;
        loads.swap(pendingLoads_);
        for (const PendingLoad& l : loads) {
            std::string err;
            if (!loadSceneNow(l.name, l.mode, &err)) *diagnostics_ << "scene load failed: " << err << "\n";
        }
    }
}

// --- Pointer -------------------------------------------------------------

Camera* Engine::mainCamera() const {
    for (GameObject* o : objects_) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components())
            if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->main) return cam;
    }
    return nullptr;
}

Vec2 Engine::pointerWorld() const {
    if (Camera* cam = mainCamera()) return cam->screenToWorld(pointerScreen_, screen_);
    return pointerScreen_;
}

namespace {
Vec2 toScreen(const Engine& e, Vec2 world) {
    if (Camera* cam = e.mainCamera()) return cam->worldToScreen(world, e.screenSize());
    return world;
}
}  // namespace

void Engine::pointerPressScreen(Vec2 px, EventTime at) { queuePointer({PointerEvent::Press, px, at}); }
void Engine::pointerMoveScreen(Vec2 px, EventTime at) { queuePointer({PointerEvent::Move, px, at}); }
void Engine::pointerReleaseScreen(Vec2 px, EventTime at) {
    queuePointer({PointerEvent::Release, px, at});
}
void Engine::pointerCancel() { queuePointer({PointerEvent::Cancel, pointerScreen_, {}}); }
void Engine::pointerPress(Vec2 w, EventTime at) { pointerPressScreen(toScreen(*this, w), at); }
void Engine::pointerMove(Vec2 w, EventTime at) { pointerMoveScreen(toScreen(*this, w), at); }
void Engine::pointerRelease(Vec2 w, EventTime at) { pointerReleaseScreen(toScreen(*this, w), at); }

void Engine::dispatchDuePointer(double limit, bool frameEnd) {
    std::size_t due = 0;
    while (due < pointerQueue_.size()) {
        const EventTime& at = pointerQueue_[due].at;
        if (at ? *at > limit + kTimeEpsilon : !frameEnd) break;
        ++due;
    }
    if (due == 0) return;
    const bool wasDispatching = dispatching_;
    dispatching_ = true;
    // Taken off the queue first: a handler may queue further events. The
    // batch is a member, which keeps its room from one step to the next.
    pointerBatch_.assign(pointerQueue_.begin(), pointerQueue_.begin() + static_cast<std::ptrdiff_t>(due));
    pointerQueue_.erase(pointerQueue_.begin(), pointerQueue_.begin() + static_cast<std::ptrdiff_t>(due));
    pointerQueued_ = !pointerQueue_.empty();
    for (std::size_t i = 0; i < pointerBatch_.size(); ++i) {
        dispatchPointer(pointerBatch_[i]);
        afterPass();
    }
    dispatching_ = wasDispatching;
}

void Engine::dispatchPointer(const PointerEvent& e) {
    pointerScreen_ = e.pixel;
    const Vec2 world = pointerWorld();
    auto usable = [](PointerBinding* b) {
        return b->gameObject().activeInHierarchy() && !b->gameObject().destroyPending();
    };
    switch (e.kind) {
        case PointerEvent::Press: {
            pressed_.clear();
            left_.clear();
            pointerHeld_ = true;
            PointerBinding* top = nullptr;
            std::vector<PointerBinding*>& surfaces = pointerSurfaces_;
            surfaces.clear();
            for (GameObject* o : objects_)
                for (const auto& c : o->components()) {
                    auto* b = dynamic_cast<PointerBinding*>(c.get());
                    if (!b || !usable(b)) continue;
                    if (b->surface) surfaces.push_back(b);
                    else if (b->hit(world) && (!top || b->order >= top->order)) top = b;
                }
            if (top) pressed_.push_back(top);
            if (!top || !top->exclusive)
                for (PointerBinding* s : surfaces) pressed_.push_back(s);
            left_.assign(pressed_.size(), false);
            pressedAt_.clear();
            for (PointerBinding* b : pressed_) pressedAt_.push_back(b->gameObject().position().xy());
            // Copy: a handler may free objects (through a scene load only
            // after the pass, but keep this robust).
            std::vector<PointerBinding*>& targets = pointerTargets_;
            targets = pressed_;
            for (PointerBinding* b : targets) b->call(b->press);
            break;
        }
        case PointerEvent::Move: {
            if (!pointerHeld_) break;
            std::vector<PointerBinding*>& targets = pointerTargets_;
            targets = pressed_;
            for (std::size_t i = 0; i < targets.size(); ++i) {
                PointerBinding* b = targets[i];
                const Vec2 moved = b->gameObject().position().xy() - pressedAt_[i];
                if (!b->surface && !left_[i] && !b->hit(world + moved)) {
                    left_[i] = true;
                    b->call(b->leave);
                }
                b->call(b->drag);
            }
            break;
        }
        case PointerEvent::Release: {
            pointerHeld_ = false;
            std::vector<PointerBinding*>& targets = pointerTargets_;
            targets = pressed_;
            pressed_.clear();
            left_.clear();
            pressedAt_.clear();
            for (PointerBinding* b : targets) b->call(b->release);
            break;
        }
        case PointerEvent::Cancel: {
            pointerHeld_ = false;
            std::vector<PointerBinding*>& targets = pointerTargets_;
            targets = pressed_;
            std::vector<bool>& left = pointerLeft_;
            left = left_;
            pressed_.clear();
            left_.clear();
            pressedAt_.clear();
            for (std::size_t i = 0; i < targets.size(); ++i)
                if (!targets[i]->surface && !left[i]) targets[i]->call(targets[i]->leave);
            break;
        }
    }
}

}  // namespace engine
