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

// Moves with everything that may wake a sleeping behaviour (a write counted
// by a WriteCount or a transform write on an object that a behaviour sleeps
// on): while it stays, the engine passes the sleepers by without looking at
// them. gAwakeChanges moves with it and also when one falls asleep (it
// leaves the awake ones at the next pass): while that one stays, a pass's
// list of awake behaviours is as it was. Engines run on one thread.
inline std::uint64_t gSleepMoves = 0;
inline std::uint64_t gAwakeChanges = 0;
inline void noteSleepMove() {
    ++gSleepMoves;
    ++gAwakeChanges;
}

// The writes so far of the values tied to it.
struct WriteCount {
    std::uint64_t value = 0;
    mutable std::uint32_t sleepers = 0;  // behaviours asleep on it
    void note() {
        ++value;
        if (sleepers) noteSleepMove();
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
