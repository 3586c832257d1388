#pragma once
// Shared values whose writes are counted. A behaviour that only shows such
// values (lives, the stage played) does nothing while they stay as they
// were: it sleeps until the count moves (Behaviour::sleepUntilMoved)
// instead of checking them every frame. Every write counts, even of the
// same value, so a sleeper can never miss one.
#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <type_traits>
#include <utility>

namespace engine {

// The engine's passes that a behaviour can sleep in, apart from each other.
enum SleepPass : std::uint8_t { kUpdatePass, kStepPass, kGuiPass, kSleepPasses };

// For each pass: `moves` moves with everything that may wake one of its
// sleepers (a write counted by a WriteCount that one of them sleeps on, a
// transform write on an object that one sleeps on) or add to its awake ones
// (a start, an object turned on or off): while it stays, the engine passes
// the pass's sleepers by without looking at them, and a pass under way goes
// on without looking again. `changes` moves with it and also when one of
// the pass's behaviours falls asleep (it leaves the awake ones at the next
// pass): while it stays, the pass's list of awake behaviours is as it was.
// Apart by pass, so that a write only the update pass's sleepers wait for
// leaves the fixed step's and the GUI pass's lists alone. Engines run on one
// thread.
struct SleepMoves {
    std::uint64_t moves = 0;
    std::uint64_t changes = 0;
};
inline std::array<SleepMoves, kSleepPasses> gSleepMoves{};
inline void noteSleepMove(SleepPass pass) {
    ++gSleepMoves[pass].moves;
    ++gSleepMoves[pass].changes;
}
// A start or an object turned on or off: every pass looks again.
inline void noteSleepMove() {
    for (SleepMoves& m : gSleepMoves) {
        ++m.moves;
        ++m.changes;
    }
}

// The writes so far of the values tied to it.
struct WriteCount {
    std::uint64_t value = 0;
    mutable std::uint32_t sleepers = 0;  // behaviours asleep on it, in all passes
    mutable std::array<std::uint32_t, kSleepPasses> passSleepers{};  // of them, by pass
    void note() {
        ++value;
        if (sleepers) noteSleepers();
    }
    void addSleeper(SleepPass pass) const {
        ++sleepers;
        ++passSleepers[pass];
    }
    void dropSleeper(SleepPass pass) const {
        --sleepers;
        --passSleepers[pass];
    }

private:
    void noteSleepers() const {
        for (std::size_t p = 0; p < kSleepPasses; ++p)
            if (passSleepers[p]) noteSleepMove(static_cast<SleepPass>(p));
    }
};

// Counts moves N counts at each write: a value read by two groups of
// sleepers (each on a count of the values it reads together) has two.
template <class T, std::size_t Counts = 1>
class Watched {
public:
    explicit Watched(WriteCount& count, T value = T{})
        requires(Counts == 1)
        : counts_{&count}, value_(std::move(value)) {}
    Watched(WriteCount& count, WriteCount& also, T value = T{})
        requires(Counts == 2)
        : counts_{&count, &also}, value_(std::move(value)) {}
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;

    template <class U>
    Watched& operator=(U&& v) {
        value_ = std::forward<U>(v);
        noted();
        return *this;
    }
    template <class U>
    Watched& operator+=(const U& v) {
        value_ += v;
        noted();
        return *this;
    }
    template <class U>
    Watched& operator-=(const U& v) {
        value_ -= v;
        noted();
        return *this;
    }
    void clear() {
        value_.clear();
        noted();
    }

    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    bool empty() const { return value_.empty(); }

    template <class U>
    friend bool operator==(const Watched& a, const U& b)
        requires(!std::is_same_v<std::remove_cvref_t<U>, Watched>) && requires(const T& t, const U& u) { t == u; }
    {
        return a.value_ == b;
    }
    friend std::ostream& operator<<(std::ostream& os, const Watched& w) { return os << w.value_; }

private:
    void noted() {
        for (WriteCount* c : counts_) c->note();
    }
    std::array<WriteCount*, Counts> counts_;
    T value_;
};

}  // namespace engine
