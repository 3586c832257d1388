/*
 * Decodes sprites on a background thread and hands them to the cache on the thread that calls
 * adopt(). The constructor fixes the list of ids, run() decodes them in order into the queue
 * ready_, and adopt() empties that queue from the front. The two threads share ready_, under
 * mutex_, and two atomic flags: stop_ asks the thread to end, finished_ says that it will queue no
 * more.
 */
#include "platform/render/sdl/DecodeAhead.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include <SDL_surface.h>

#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace engine::sdl {

namespace {
constexpr int kLowestPriority = 19;  // nice value of the reading thread
}

// A folder that can't be opened gives an empty list. A size that can't be read comes back as the
// largest value, so that file sorts first.
std::vector<std::string> DecodeAhead::allSprites(const std::filesystem::path& folder) {
    std::vector<std::pair<std::uintmax_t, std::string>> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code sizeError;
        if (e.path().extension() != ".png" || !e.is_regular_file(sizeError)) continue;
        found.emplace_back(e.file_size(sizeError), e.path().stem().string());
    }
    // Equal sizes fall back to the name, so the order does not depend on how the directory lists
    // its files.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<std::string> ids;
    for (auto& f : found) ids.push_back(std::move(f.second));
    return ids;
}

DecodeAhead::DecodeAhead(SpriteCache& cache, std::vector<std::string> ids) : cache_(cache), reader_(cache.reader()) {
    for (std::string& id : ids)
        if (!cache_.has(id)) ids_.push_back(std::move(id));
    SpriteCache::holdPixelFormats();
    // Started last: run() goes through ids_ without a lock, so the list must be complete by now.
    thread_ = std::thread([this] { run(); });
}

DecodeAhead::~DecodeAhead() {
    // The flag is read between images, so join() waits for the one being decoded. After it, the
    // surfaces nobody adopted can be freed without the lock.
    stop_ = true;
    thread_.join();
    for (auto& [id, d] : ready_)
        if (d.surface) SDL_FreeSurface(d.surface);
}

void DecodeAhead::run() {
#ifdef __linux__
    // This thread only: the frames come first. The idle class is preempted
    // at once when the frame's thread wakes on the same core; a low nice
    // value alone may still run out its slice first.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kLowestPriority);
    // SCHED_IDLE takes a static priority of 0, hence the zeroed parameter.
    const sched_param idle{};
    sched_setscheduler(0, SCHED_IDLE, &idle);
#endif
    for (const std::string& id : ids_) {
        if (stop_) break;
        // Decoded before the lock is taken, so adopt() waits at most for a push.
        SpriteCache::Decoded d = reader_(id);
        const std::lock_guard<std::mutex> lock(mutex_);
        ready_.emplace_back(id, d);
    }
    finished_ = true;
}

// The lock covers the pop alone. Time is checked after each image: with a budget of 2 ms and
// images of 1.5 ms, two are taken and 3 ms spent.
void DecodeAhead::adopt(double budget) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    while (true) {
        std::pair<std::string, SpriteCache::Decoded> next;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (ready_.empty()) return;
            next = std::move(ready_.front());
            ready_.pop_front();
        }
        cache_.adoptDecoded(next.first, next.second, reader_.loadPpu);
        ++taken_;
        if (std::chrono::duration<double>(Clock::now() - start).count() >= budget) return;
    }
}

// finished_ is read first: once it is set nothing more is queued, so an empty queue stays empty.
bool DecodeAhead::done() {
    if (!finished_) return false;
    const std::lock_guard<std::mutex> lock(mutex_);
    return ready_.empty();
}

}  // namespace engine::sdl
