/*
 * Spreads shots over forked processes that share one anonymous memory mapping: counters, then a
 * result byte per shot. A worker claims the next batch number with an atomic add, plays its shots
 * through simulate and writes each result at the shot's own index, so batches that do not overlap
 * need no lock. The parent checks the batches before forking, polls for exits while reporting
 * progress, and copies the results out before unmapping.
 */
#include "game/ShotPool.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>


namespace game {

// "Stage12" gives number 12; "Menu" gives 0.
StageRef stageRef(const std::string& scene) { return {scene, stageNumber(scene).value_or(0)}; }

namespace {

constexpr float kShotSeconds = 12.0f;  // seconds after the release by which every shot is decided

// Shared between the processes: a batch counter, a done counter (shots), a
// failure counter, then one result byte per shot.
struct Shared {
    std::atomic<std::uint32_t> nextBatch;
    std::atomic<std::uint32_t> done;
    std::atomic<std::uint32_t> failed;
};
// An atomic built on a lock could keep that lock in memory private to each process, and the
// counters would then not be atomic between them.
static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "counters shared across processes");

void worker(const std::vector<StageRef>& stages, const std::vector<Shot>& shots,
            const std::vector<ShotBatch>& batches, const SimulationOptions& opt, Shared* sh, std::uint8_t* results) {
    SimulationOptions o = opt;
    o.stopAtDecision = true;
    for (;;) {
        // fetch_add returns the old value, so no two workers get the same batch. The counter runs
        // past the end: 3 batches and 2 workers leave it at 5.
        const std::uint32_t b = sh->nextBatch.fetch_add(1);
        if (b >= batches.size()) break;
        const ShotBatch& batch = batches[b];
        const StageRef& stage = stages[batch.stage];
        bool stop = false;
        for (std::size_t i = batch.begin; i < batch.end; ++i) {
            // After a clear with stopAtClear the loop goes on, only marking shots. Batch [10, 14)
            // cleared at 11 gives missed, cleared, unplayed, unplayed.
            std::uint8_t r = kShotUnplayed;
            if (!stop) {
                // A fresh engine a shot: a reused one carries state from the shots before.
                o.stageNumber = stage.number;
                o.maxSeconds = shots[i].releaseAt + kShotSeconds;
                const SimulationResult res = simulate(stage.scene, shots[i], o);
                // A load error is stored as a miss, as a timeout is; the failed counter is what
                // lets playBatches report it.
                if (res.outcome == "error") sh->failed.fetch_add(1);
                r = res.outcome == "clear" ? kShotCleared : kShotMissed;
                stop = batch.stopAtClear && r == kShotCleared;
            }
            results[i] = r;
        }
        // Counts the whole batch, skipped shots included, so progress moves a batch at a time.
        sh->done.fetch_add(static_cast<std::uint32_t>(batch.end - batch.begin));
    }
}

}  // namespace

std::string playBatches(const std::vector<StageRef>& stages, const std::vector<Shot>& shots,
                        const std::vector<ShotBatch>& batches, int workers, const SimulationOptions& opt,
                        std::vector<std::uint8_t>& out, const std::function<void(std::size_t, std::size_t)>& progress) {
    // Done first, so that out has one entry per shot on the early returns too.
    out.assign(shots.size(), kShotUnplayed);
    if (batches.empty()) return "";
    for (const ShotBatch& b : batches)
        if (b.stage >= stages.size() || b.begin > b.end || b.end > shots.size()) return "a shot batch is out of range";
    const std::size_t bytes = sizeof(Shared) + shots.size();
    void* mem = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) return std::string("cannot map shared memory: ") + std::strerror(errno);
    auto* sh = new (mem) Shared{};
    auto* results = static_cast<std::uint8_t*>(mem) + sizeof(Shared);
    std::fill(results, results + shots.size(), kShotUnplayed);

    // At least one worker and no more than there are batches: 8 workers for 3 batches start 3, and
    // 0 starts 1.
    workers = std::max(1, std::min<int>(workers, static_cast<int>(batches.size())));
    std::vector<pid_t> pids;
    for (int w = 0; w < workers; ++w) {
        const pid_t pid = fork();
        if (pid == 0) {
            worker(stages, shots, batches, opt, sh, results);
            // _exit skips exit handlers and stdio flushing, so output the parent had buffered
            // before the fork is not printed twice.
            _exit(0);
        }
        // The workers already started are enough: batches are claimed, not assigned, so they take
        // the rest.
        if (pid < 0) break;
        pids.push_back(pid);
    }
    std::string err;
    if (pids.empty()) err = "cannot start worker processes";
    std::size_t running = pids.size();
    while (running > 0) {
        int status = 0;
        // -1 reaps any child, so the caller must have no other child processes during the run.
        // WNOHANG returns at once, which leaves room to report progress between the sleeps.
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid > 0) {
            --running;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) err = "a worker process failed";
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (progress) progress(sh->done.load(), shots.size());
    }
    if (sh->failed.load() != 0 && err.empty()) err = "a stage failed to load in a worker";
    // Copied even after an error; shots that no worker reached are still marked unplayed.
    out.assign(results, results + shots.size());
    munmap(mem, bytes);
    return err;
}

}  // namespace game
