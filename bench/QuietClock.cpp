// Box2D's profile timer reads gettimeofday several times a step; its
// figures (b2Profile) are read by nobody here. Defined in the program, this
// takes the place of the C library's for Box2D's calls; while quiet it
// answers a fixed time at once, else the real one.
#include <atomic>
#include <ctime>

#include <sys/time.h>

#include "bench/Box2dTime.h"

namespace {
std::atomic<bool> gQuiet{false};
}

void bench::quietBox2dClock(bool on) { gQuiet.store(on, std::memory_order_relaxed); }

extern "C" int gettimeofday(struct timeval* __restrict tv, void* __restrict) noexcept {
    if (gQuiet.load(std::memory_order_relaxed)) {
        tv->tv_sec = 0;
        tv->tv_usec = 0;
        return 0;
    }
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tv->tv_sec = ts.tv_sec;
    tv->tv_usec = static_cast<suseconds_t>(ts.tv_nsec / 1000);
    return 0;
}
