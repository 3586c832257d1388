/*
 * Plays the part of an ad SDK with one State behind one mutex. Loading or closing an ad queues a
 * timed Task; the worker thread, or poll where there is none, takes due tasks off the list and
 * passes them to State::run. The handles given to the game hold an id and a share of the State,
 * and look the ad up at each call, so they can outlive the network object, and calls on a
 * destroyed ad find nothing to act on.
 */
#include "platform/ads/LocalAdNetwork.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace engine {

using Clock = std::chrono::steady_clock;

struct LocalAdNetwork::State {
    struct Ad {
        bool banner = false;
        bool loaded = false;
        bool showing = false;
        std::uint64_t generation = 0;  // which load a "loaded" task belongs to
        const void* sender = nullptr;  // the handle the game holds, named in notifications
        std::vector<AdClosedHandler> closedHandlers;
    };
    struct Task {
        Clock::time_point due;
        enum Kind { Loaded, Closed } kind;
        std::uint64_t ad;
        std::uint64_t generation;
    };

    Timing timing;
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::string appId;
    std::map<std::uint64_t, Ad> ads;  // live ads; a destroyed one is gone
    // Ids are not reused, so a task or handle left over from a destroyed ad cannot reach a newer
    // one.
    std::uint64_t nextId = 1;
    std::vector<Task> tasks;

    // Called with the mutex held. The notification makes a sleeping worker look for the earliest
    // task again, as the new one may be due before the one it waits for.
    void schedule(Task t) {
        tasks.push_back(t);
        wake.notify_one();
    }
    void load(std::uint64_t id, const std::string& unitId) {
        std::lock_guard lock(mutex);
        auto it = ads.find(id);
        if (it == ads.end()) return;
        Ad& ad = it->second;
        ad.loaded = false;
        // Outdates a load still queued: if its task carries generation 1 and the ad is now at 2,
        // run ignores it and loaded waits for the newer task. A unit that is not served gets no
        // new task and stays unloaded.
        ++ad.generation;
        if (!servesUnit(unitId)) return;
        const auto delay = ad.banner ? timing.bannerLoad : timing.interstitialLoad;
        schedule({Clock::now() + delay, Task::Loaded, id, ad.generation});
    }
    // Tasks of the ad stay in the list; run drops them when it finds no entry, a closed
    // notification not yet begun included.
    void destroy(std::uint64_t id) {
        std::lock_guard lock(mutex);
        ads.erase(id);
    }

    // Under the lock: the earliest task, or end().
    std::vector<Task>::iterator earliest() {
        // Of tasks due at the same moment the first in the list wins, which is the one queued
        // first.
        return std::min_element(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) { return a.due < b.due; });
    }
    // Under the lock, which the handlers run without: does a task taken
    // off the list.
    void run(const Task& task, std::unique_lock<std::mutex>& lock) {
        auto it = ads.find(task.ad);
        if (it == ads.end()) return;  // destroyed meanwhile
        if (task.kind == Task::Loaded) {
            if (it->second.generation == task.generation) it->second.loaded = true;
            return;
        }
        // Handlers run unlocked: they may call back into the network.
        const std::vector<AdClosedHandler> handlers = it->second.closedHandlers;
        // Copied out like the handlers, since the ad may be destroyed, and the iterator with it,
        // while the lock is released.
        const void* sender = it->second.sender;
        lock.unlock();
        for (const auto& h : handlers) h(sender, AdEventArgs{});
        // Both callers go on to read the task list and the stopping flag, so the lock must be held
        // again on return.
        lock.lock();
    }
};

namespace {

using State = LocalAdNetwork::State;

// Dropping this handle does not remove the ad; its entry goes only through destroy.
class Banner final : public BannerAd {
public:
    Banner(std::shared_ptr<State> s, std::uint64_t id, std::string unit)
        : state_(std::move(s)), id_(id), unit_(std::move(unit)) {}
    void loadAd(const AdRequest&) override { state_->load(id_, unit_); }
    void destroy() override { state_->destroy(id_); }

private:
    std::shared_ptr<State> state_;
    std::uint64_t id_;
    std::string unit_;
};

class Interstitial final : public InterstitialAd {
public:
    Interstitial(std::shared_ptr<State> s, std::uint64_t id, std::string unit)
        : state_(std::move(s)), id_(id), unit_(std::move(unit)) {}
    void addClosedHandler(AdClosedHandler handler) override {
        std::lock_guard lock(state_->mutex);
        if (auto it = state_->ads.find(id_); it != state_->ads.end())
            it->second.closedHandlers.push_back(std::move(handler));
    }
    void loadAd(const AdRequest&) override { state_->load(id_, unit_); }
    bool isLoaded() const override {
        std::lock_guard lock(state_->mutex);
        auto it = state_->ads.find(id_);
        return it != state_->ads.end() && it->second.loaded;
    }
    void show() override {
        std::lock_guard lock(state_->mutex);
        auto it = state_->ads.find(id_);
        if (it == state_->ads.end() || !it->second.loaded) return;
        it->second.loaded = false;
        it->second.showing = true;
    }
    void destroy() override { state_->destroy(id_); }

private:
    std::shared_ptr<State> state_;
    std::uint64_t id_;
    std::string unit_;
};

}  // namespace

LocalAdNetwork::LocalAdNetwork(Timing timing, Delivery delivery) : state_(std::make_shared<State>()) {
    // Set before the thread starts, so this write needs no lock.
    state_->timing = timing;
    if (delivery == Delivery::OwnThread) worker_ = std::thread([this] { run(); });
}

LocalAdNetwork::~LocalAdNetwork() {
    {
        // Setting the flag under the mutex keeps the worker from testing it, missing the
        // notification and then going to sleep for good.
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    // Waits for a handler already under way to finish. A polled network has no thread to join.
    if (worker_.joinable()) worker_.join();
}

// "ca-app-pub-1/2" is served; "ca-app-pub-1/" and "ca-app-pub-1" are not, as no unit follows a
// slash.
bool LocalAdNetwork::servesUnit(const std::string& unitId) {
    constexpr std::string_view kPrefix = "ca-app-pub-";
    const auto slash = unitId.find('/');
    return unitId.rfind(kPrefix, 0) == 0 && slash != std::string::npos && slash + 1 < unitId.size();
}

void LocalAdNetwork::initialize(const std::string& appId) {
    std::lock_guard lock(state_->mutex);
    state_->appId = appId;
}

std::string LocalAdNetwork::appId() const {
    std::lock_guard lock(state_->mutex);
    return state_->appId;
}

std::shared_ptr<BannerAd> LocalAdNetwork::createBanner(const std::string& unitId, AdSize, AdPosition) {
    std::lock_guard lock(state_->mutex);
    const std::uint64_t id = state_->nextId++;
    auto handle = std::make_shared<Banner>(state_, id, unitId);
    State::Ad& ad = state_->ads[id];
    ad.banner = true;
    // A plain pointer: the handle owns a share of the State, so an owning one here would keep both
    // alive in a cycle.
    ad.sender = handle.get();
    return handle;
}

std::shared_ptr<InterstitialAd> LocalAdNetwork::createInterstitial(const std::string& unitId) {
    std::lock_guard lock(state_->mutex);
    const std::uint64_t id = state_->nextId++;
    auto handle = std::make_shared<Interstitial>(state_, id, unitId);
    state_->ads[id].sender = handle.get();
    return handle;
}

bool LocalAdNetwork::bannerShown() const {
    std::lock_guard lock(state_->mutex);
    return std::any_of(state_->ads.begin(), state_->ads.end(),
                       [](const auto& e) { return e.second.banner && e.second.loaded; });
}

bool LocalAdNetwork::interstitialShowing() const {
    std::lock_guard lock(state_->mutex);
    return std::any_of(state_->ads.begin(), state_->ads.end(), [](const auto& e) { return e.second.showing; });
}

void LocalAdNetwork::close() {
    std::lock_guard lock(state_->mutex);
    for (auto& [id, ad] : state_->ads)
        if (ad.showing) {
            // Cleared before the notification is raised, so a second close queues nothing more for
            // the same showing.
            ad.showing = false;
            state_->schedule({Clock::now(), State::Task::Closed, id, ad.generation});
        }
}

void LocalAdNetwork::poll() {
    if (worker_.joinable()) return;
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    // Only what is due now: a handler that asks for more (a reload) waits
    // for its own delay and a later poll.
    const Clock::time_point now = Clock::now();
    // The earliest task is looked up afresh after each run, because handlers run unlocked and may
    // add tasks, which can invalidate the iterator.
    for (auto next = s.earliest(); !s.stopping && next != s.tasks.end() && next->due <= now; next = s.earliest()) {
        const State::Task task = *next;
        // Erased before it runs, so a handler that itself calls poll does not meet the same task
        // again.
        s.tasks.erase(next);
        s.run(task, lock);
    }
}

void LocalAdNetwork::run() {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    while (!s.stopping) {
        if (s.tasks.empty()) {
            // A wake-up without cause does no harm: the loop tests stopping and the list again.
            s.wake.wait(lock);
            continue;
        }
        auto next = s.earliest();
        // A copy: the wait releases the lock, and the main thread may add
        // tasks, moving the vector.
        const Clock::time_point due = next->due;
        if (Clock::now() < due) {
            // Ends early when a task is added or the network stops. With an interstitial due in
            // 1500 ms, a banner queued now for 300 ms is thus picked up first.
            s.wake.wait_until(lock, due);
            continue;
        }
        const State::Task task = *next;
        s.tasks.erase(next);
        // Once stopping is set the loop ends here, and tasks still queued are not run.
        s.run(task, lock);
    }
}

}  // namespace engine
