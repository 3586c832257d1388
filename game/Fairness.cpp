/*
 * Plays many shots at each stage to measure how forgiving it is, then judges the figures against
 * fixed rules and writes them out as CSV and JSON. measureStages works in passes: each rebuilds
 * one flat list of shots, cut into batches per stage, hands it to playBatches and reads the
 * results back by the same index. The offsets noted while appending must therefore match those
 * used when reading. Later passes build on earlier ones: random shots give candidates, the best
 * candidate is climbed from, and its windows are scanned last. fairnessBreaks and writeFairness
 * only read the finished StageFacts.
 */
#include "game/Fairness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <numbers>
#include <set>

#include <nlohmann/json.hpp>

#include "core/PlayerScript.h"
#include "game/Game.h"
#include "game/Png.h"
#include "platform/scene/SceneLibrary.h"

namespace game {

// The share of a hand's shots that must clear, by stage number: 0.9 up to and including stage 20,
// 0.7 for 21 to 40, 0.5 from 41 on.
double requiredTolerance(int n) { return n <= 20 ? 0.9 : n <= 40 ? 0.7 : 0.5; }

namespace {

// Mirrors the digits of i in the given base about the point, giving a value in [0, 1). For i = 6
// in base 2, binary 110 becomes 0.011: the loop adds 0, then 0.25, then 0.125, which makes 0.375.
// The base must be at least 2, or i would never shrink to 0.
double radicalInverse(unsigned i, unsigned base) {
    double f = 1.0, r = 0.0;
    for (; i > 0; i /= base) {
        f /= base;
        r += f * (i % base);
    }
    return r;
}

// Turns from the x axis towards the y axis for positive degrees: (1, 0) by 90 becomes (0, 1). The
// length stays the same but for rounding, so a direction scan does not change the strength of the
// pull.
engine::Vec2 rotated(engine::Vec2 v, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    return {static_cast<float>(c * v.x - s * v.y), static_cast<float>(s * v.x + c * v.y)};
}

// splitmix64: a fixed, portable stream for a seed.
struct Stream {
    // Moves on by an odd constant at each draw and wraps at 64 bits, so any seed, 0 included, runs
    // through all 2^64 states before repeating.
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53: the
    // result is in [0, 1) and does not round up to 1.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
};

// The shots that scan a shot's windows: direction turned step by step each
// way, then pull length changed step by step each way.
std::vector<Shot> windowShots(const Shot& centre) {
    std::vector<Shot> out;
    // windowsOf relies on this order: 2 * kDirectionSteps + 1 turned shots first, then 2 *
    // kPullSteps + 1 of changed length, with k = 0 in the middle of each run.
    for (int k = -kDirectionSteps; k <= kDirectionSteps; ++k)
        out.push_back({rotated(centre.drag, k * kDirectionStep), centre.releaseAt});
    const float length = centre.drag.length();
    // A zero pull has no direction; the zero vector avoids dividing by 0, and the length scan then
    // repeats a pull of zero.
    const engine::Vec2 unit = length > 0 ? centre.drag * (1.0f / length) : engine::Vec2{0, 0};
    // The floor at kMinPull keeps length + k * kPullStep from going negative for a short pull,
    // which would flip the shot to the opposite direction.
    for (int k = -kPullSteps; k <= kPullSteps; ++k)
        out.push_back({unit * std::max(kMinPull, length + k * kPullStep), centre.releaseAt});
    return out;
}

// The width of the run of clears round the middle of results[0, 2 * steps + 1).
double runWidth(const std::uint8_t* r, int steps, double step) {
    // A width belongs to the middle shot, so if that one fails the result is 0 however many of its
    // neighbours clear.
    if (r[steps] != kShotCleared) return 0.0;
    int lo = steps, hi = steps;
    while (lo > 0 && r[lo - 1] == kShotCleared) --lo;
    while (hi < 2 * steps && r[hi + 1] == kShotCleared) ++hi;
    // Each clear counts as one step wide. With steps = 2, step = 0.5 and clears at indices 1 to 3,
    // lo = 1 and hi = 3 give 3 * 0.5 = 1.5; a lone clear in the middle gives 0.5.
    return (hi - lo + 1) * step;
}

// Expects r to point at the first result of a windowShots batch: the direction scan is read from
// there, the pull scan right after its 2 * kDirectionSteps + 1 entries.
Windows windowsOf(const std::uint8_t* r) {
    return {runWidth(r, kDirectionSteps, kDirectionStep), runWidth(r + 2 * kDirectionSteps + 1, kPullSteps, kPullStep)};
}

// Counts exact matches with kShotCleared, so every other result code is a miss.
int clearedOf(const std::uint8_t* r, std::size_t n) {
    return static_cast<int>(std::count(r, r + n, static_cast<std::uint8_t>(kShotCleared)));
}

// Goes depth first and passes the summed positions of the parents down, so player and goal end up
// in scene coordinates even when nested. If several objects match, the last one visited wins; the
// same holds for the caption.
void walk(const std::vector<engine::ObjectDesc>& objects, engine::Vec2 offset, StageLayout& l) {
    // Captions that teach a way round: a bank off a panel or a bumper, a bear
    // on the way, a cat drawn off. The penguin's and the enemy's say what a
    // hit does, and their stages' straight shot is that hit; a hole, a mover,
    // a rotator or a running enemy is a thing to avoid or to wait for, not a
    // way round.
    static const std::set<std::string> kMoveCaptions = {"TextPanel1Script", "TextPanel2Script", "TextBumperScript",
                                                        "TextBearScript", "TextCatScript"};
    for (const engine::ObjectDesc& o : objects) {
        const engine::Vec2 at = offset + o.position.xy();
        if (o.tag == "Player") l.player = at;
        if (o.name == "Goal") l.goal = at;
        for (const engine::ComponentDesc& c : o.components)
            if (c.type && kMoveCaptions.count(c.type->name)) l.moveCaption = c.type->name;
        walk(o.children, at, l);
    }
}

// Appends shots as one batch of the stage.
void addBatch(std::vector<Shot>& shots, std::vector<ShotBatch>& batches, std::size_t stage,
              const std::vector<Shot>& add, bool stopAtClear) {
    // The range is half open, [first, end), and has to be taken before the insert below changes
    // shots.size(): 20 shots added to 10 give 10 and 30. An empty add still makes a batch, with
    // both ends equal. stopAtClear is true just for batches where one clear settles the question
    // (straight shots, time windows); where clears are counted or measured, it is false.
    batches.push_back({stage, shots.size(), shots.size() + add.size(), stopAtClear});
    shots.insert(shots.end(), add.begin(), add.end());
}

// Takes a copy, so sorting leaves the caller's order alone. It needs at least one value, since n /
// 2 - 1 would wrap for none. An even count averages the middle two: 0.1, 0.2, 0.3, 0.4 give 0.25.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Three significant figures: small clear fractions stay readable.
std::string percent(double f) {
    char b[32];
    // 0.1234 prints as 12.3%, 0.01234 as 1.23% and 0.001234 as 0.123%. An exact 0 takes the
    // one-decimal form, so 0.0% means no clears at all while 0.000% is a tiny fraction above 0.
    const double p = 100.0 * f;
    std::snprintf(b, sizeof b, p >= 10 || p == 0 ? "%.1f%%" : p >= 1 ? "%.2f%%" : "%.3f%%", p);
    return b;
}

std::string fixed(double v, int digits) {
    char b[32];
    std::snprintf(b, sizeof b, "%.*f", digits, v);
    return b;
}

}  // namespace

// Spreads kHandShots shots evenly over a box round c, using Halton points in bases 2, 3 and 5 for
// x, y and time. The offsets are the same for every centre, so two shots are compared under the
// same errors of the hand. The count is fixed too, and measureStages steps through the results by
// it.
std::vector<Shot> handShots(const Shot& c) {
    std::vector<Shot> out;
    // Starts at 1 because index 0 would give the corner (-1, -1, -1) of the box. For i = 1 the
    // inverses 1/2, 1/3 and 1/5 map to 0, -1/3 and -0.6 of the largest offsets.
    for (unsigned i = 1; i <= static_cast<unsigned>(kHandShots); ++i) {
        const float dx = static_cast<float>(2.0 * radicalInverse(i, 2) - 1.0) * kHandPull;
        const float dy = static_cast<float>(2.0 * radicalInverse(i, 3) - 1.0) * kHandPull;
        const float dt = static_cast<float>(2.0 * radicalInverse(i, 5) - 1.0) * kHandTime;
        // An early shot's offset could put the release before the start, so it is held at 0.
        out.push_back({{c.drag.x + dx, c.drag.y + dy}, std::max(0.0f, c.releaseAt + dt)});
    }
    return out;
}

// A SceneError becomes text in l.error rather than leaving the function, so one bad scene does not
// stop the measuring of the others.
StageLayout readLayout(const std::string& scene, const SimulationOptions& opt) {
    StageLayout l;
    try {
        engine::SceneLibrary lib(registry(), opt.scenesDir, opt.extraScenesDirs);
        const engine::SceneDesc& desc = lib.scene(scene);
        // Either the reference or the error is set. measureStages depends on this when it reads
        // the reference of a stage without an error.
        if (desc.shot) l.reference = Shot{desc.shot->drag, desc.shot->releaseAt};
        else l.error = desc.file.filename().string() + ": no reference \"shot\"";
        walk(desc.objects, {0, 0}, l);
    } catch (const engine::SceneError& e) {
        l.error = e.what();
    }
    return l;
}

// Aims from player to goal at 4 release times with 5 pulls each, 20 shots in all. The drag points
// away from the goal, hence the minus: with the goal at (3, 4) from the player and a pull of 2,
// the drag is (3, 4) * (-2 / 5) = (-1.2, -1.6). If both stand at the same spot there is no
// direction and the list is empty.
std::vector<Shot> straightShots(const StageLayout& l) {
    const engine::Vec2 to = l.goal - l.player;
    const float d = to.length();
    if (d <= 0) return {};
    std::vector<Shot> out;
    for (float at : {0.5f, 2.0f, 3.5f, 5.0f})
        for (float pull : {0.8f, 1.2f, 1.6f, 2.0f, kLaunchCap}) out.push_back({to * (-pull / d), at});
    return out;
}

// An empty sample counts as 0 instead of dividing by 0. The figure means something only once
// measureStages has filled cleared.
double RandomSample::fraction() const {
    return shots.empty() ? 0.0 : static_cast<double>(clearedOf(cleared.data(), cleared.size())) / shots.size();
}

// The same seed gives the same shots, and a larger count only adds to the end of the list. A
// negative count gives none.
std::vector<Shot> randomShots(std::uint64_t seed, int count) {
    Stream s{seed};
    std::vector<Shot> out;
    out.reserve(static_cast<std::size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        // Each shot takes three draws in the order angle, pull, time. They stand in separate
        // statements to fix that order; swapping them would change every shot of a seed.
        const double a = 2.0 * std::numbers::pi * s.unit();
        // Even over the length of the pull, not over the area of the disc, so weak pulls are as
        // likely as strong ones.
        const double pull = kMinPull + (kLaunchCap - kMinPull) * s.unit();
        const double t = kRandomFirstRelease + (kRandomLastRelease - kRandomFirstRelease) * s.unit();
        // The finger moves opposite to the flight.
        out.push_back({{static_cast<float>(-std::cos(a) * pull), static_cast<float>(-std::sin(a) * pull)},
                       static_cast<float>(t)});
    }
    return out;
}

namespace {

// Clearing random shots that may be forgiving: those with the most clearing
// neighbours, no two in one neighbourhood.
std::vector<Shot> candidates(const RandomSample& s, std::size_t want) {
    constexpr float kNear = 0.2f;       // world units of pull, each axis
    constexpr float kNearTime = 0.2f;   // seconds
    // The scoring below compares every pair, so the cap bounds it at 3000 * 3000 = 9 million
    // comparisons. The first clears in sample order are the ones kept.
    constexpr std::size_t kMaxClears = 3000;
    std::vector<const Shot*> clears;
    for (std::size_t i = 0; i < s.shots.size() && clears.size() < kMaxClears; ++i)
        if (s.cleared[i] == kShotCleared) clears.push_back(&s.shots[i]);
    auto near = [&](const Shot& a, const Shot& b) {
        return std::abs(a.drag.x - b.drag.x) <= kNear && std::abs(a.drag.y - b.drag.y) <= kNear &&
               std::abs(a.releaseAt - b.releaseAt) <= kNearTime;
    };
    std::vector<std::pair<int, std::size_t>> score;
    for (std::size_t i = 0; i < clears.size(); ++i) {
        int n = 0;
        // A shot also counts itself; that adds 1 to every score and leaves the ranking as it is.
        for (const Shot* o : clears) n += near(*clears[i], *o);
        // The count is negated so that an ascending sort puts the most crowded shots first; equal
        // counts go by the earlier place in the sample.
        score.push_back({-n, i});
    }
    std::sort(score.begin(), score.end());
    std::vector<Shot> out;
    for (const auto& [n, i] : score) {
        if (out.size() >= want) break;
        const Shot& c = *clears[i];
        // Goes down the ranking and skips whatever is near a shot already taken. With few clears,
        // or all of them close together, fewer than want come back, perhaps none.
        if (std::none_of(out.begin(), out.end(), [&](const Shot& o) { return near(o, c); })) out.push_back(c);
    }
    return out;
}

// The pulls tried at every release: the reference's, then clearing random
// shots spread over their release times.
std::vector<engine::Vec2> windowPulls(const StageFacts& f) {
    std::vector<engine::Vec2> out;
    if (f.layout.reference) out.push_back(f.layout.reference->drag);
    std::vector<Shot> clears;
    for (std::size_t i = 0; i < f.sample->shots.size(); ++i)
        if (f.sample->cleared[i] == kShotCleared) clears.push_back(f.sample->shots[i]);
    std::sort(clears.begin(), clears.end(), [](const Shot& a, const Shot& b) { return a.releaseAt < b.releaseAt; });
    // The reference, if there is one, takes one of the kWindowPulls places. want has to be 2 or
    // more for the spacing below, which divides by want - 1.
    const std::size_t want = static_cast<std::size_t>(kWindowPulls) - out.size();
    for (std::size_t k = 0; k < want && !clears.empty(); ++k) {
        // Picks evenly spaced places and includes both ends: 10 clears with want = 4 give k * 9 /
        // 3 = 0, 3, 6, 9. With no more clears than places, each is taken once and the next line
        // ends the loop.
        const std::size_t i = clears.size() <= want ? k : k * (clears.size() - 1) / (want - 1);
        if (i >= clears.size()) break;
        out.push_back(clears[i].drag);
    }
    return out;
}

std::vector<float> windowReleases() {
    std::vector<float> out;
    for (int k = 0;; ++k) {
        // Worked out from k each time rather than by adding steps, so rounding errors do not pile
        // up over the span.
        const float t = kWindowFirst + kWindowStep * static_cast<float>(k);
        // The slack keeps the last release in when rounding puts it a hair past kWindowSpan.
        if (t > kWindowSpan + 1e-4f) break;
        out.push_back(t);
    }
    return out;
}

TimeWindows summariseWindows(std::vector<float> releases, std::vector<std::uint8_t> open) {
    TimeWindows w;
    w.releases = std::move(releases);
    w.open = std::move(open);
    const float from = kWindowOpenFrom - 1e-4f;
    std::optional<float> last;
    for (std::size_t k = 0; k < w.releases.size(); ++k) {
        const float t = w.releases[k];
        if (t < from) continue;
        if (!w.open[k]) {
            w.needsTiming = true;
            continue;
        }
        if (!w.firstOpening) w.firstOpening = t;
        if (last) w.longestGap = std::max(w.longestGap, static_cast<double>(t - *last));
        last = t;
    }
    // Nothing opening again before the end is a gap too.
    if (last && !w.releases.empty()) w.longestGap = std::max(w.longestGap, static_cast<double>(w.releases.back() - *last));
    // When every judged release is open, the gaps found are merely the step between releases, not
    // waits for the player.
    if (!w.needsTiming) w.longestGap = 0.0;
    return w;
}

}  // namespace

// Returns "" or the first error from playBatches, in which case out keeps what was measured up to
// then. A stage whose layout failed is skipped in every pass but stays in out, so index i means
// the same stage in stages, out and the batches.
std::string measureStages(const std::vector<StageRef>& stages, const MeasureOptions& m, const SimulationOptions& opt,
                          std::vector<StageFacts>& out,
                          const std::function<void(const char*, std::size_t, std::size_t)>& progress) {
    auto report = [&](const char* what) {
        // what is copied because it is a parameter of the outer lambda and gone when this one
        // runs; progress belongs to the caller of measureStages and outlives both.
        return [&progress, what](std::size_t done, std::size_t total) {
            if (progress) progress(what, done, total);
        };
    };
    out.clear();
    for (const StageRef& s : stages) {
        StageFacts f;
        f.stage = s;
        f.layout = readLayout(s.scene, opt);
        f.error = f.layout.error;
        out.push_back(std::move(f));
    }

    // The reference shot, the hand round it, its windows, and the straight shots.
    std::vector<Shot> shots;
    std::vector<ShotBatch> batches;
    std::vector<std::size_t> first(out.size()), straight(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!out[i].error.empty()) continue;
        const Shot ref = *out[i].layout.reference;
        // The results from first[i] on are the reference, kHandShots of the hand, then the
        // direction and pull scans. The reading loop below uses the offsets 0, 1 and 1 +
        // kHandShots, so a change in order here has to be made there too.
        first[i] = shots.size();
        std::vector<Shot> hand = {ref};
        const std::vector<Shot> h = handShots(ref);
        hand.insert(hand.end(), h.begin(), h.end());
        addBatch(shots, batches, i, hand, false);
        addBatch(shots, batches, i, windowShots(ref), false);
        straight[i] = shots.size();
        addBatch(shots, batches, i, straightShots(out[i].layout), true);
    }
    std::vector<std::uint8_t> r;
    if (std::string e = playBatches(stages, shots, batches, m.workers, opt, r, report("reference shots")); !e.empty())
        return e;
    for (std::size_t i = 0; i < out.size(); ++i) {
        StageFacts& f = out[i];
        if (!f.error.empty()) continue;
        f.referenceClears = r[first[i]] == kShotCleared;
        f.referenceTolerance.cleared = clearedOf(&r[first[i] + 1], kHandShots);
        f.referenceWindows = windowsOf(&r[first[i] + 1 + kHandShots]);
        // Building the list again gives the same count, as the layout has not changed since the
        // batch was made.
        const std::size_t n = straightShots(f.layout).size();
        for (std::size_t k = 0; k < n; ++k)
            if (r[straight[i] + k] == kShotCleared) {
                f.straightClears = true;
                f.straightClear = shots[straight[i] + k];
                break;
            }
    }
    // Without the survey, sample, time and best stay empty; fairnessBreaks then skips the rules
    // that need them, and writeFairness leaves their cells blank.
    if (!m.survey) return "";

    // The random shots.
    shots.clear();
    batches.clear();
    constexpr std::size_t kBatch = 500;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!out[i].error.empty()) continue;
        RandomSample s;
        s.seed = m.seed;
        s.shots = randomShots(m.seed, m.randomShots);
        first[i] = shots.size();
        // Cuts the sample into batches of 500, so 1200 shots make 500, 500 and 200. They are
        // appended in order, so the stage's results still lie in one piece from first[i] on.
        for (std::size_t b = 0; b < s.shots.size(); b += kBatch) {
            const std::size_t e = std::min(s.shots.size(), b + kBatch);
            addBatch(shots, batches, i, std::vector<Shot>(s.shots.begin() + static_cast<long>(b), s.shots.begin() + static_cast<long>(e)), false);
        }
        out[i].sample = std::move(s);
    }
    if (std::string e = playBatches(stages, shots, batches, m.workers, opt, r, report("random shots")); !e.empty())
        return e;
    // Copies each stage's slice out of r, because the next pass reuses r, shots and first.
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i].sample)
            out[i].sample->cleared.assign(r.begin() + static_cast<long>(first[i]),
                                          r.begin() + static_cast<long>(first[i] + out[i].sample->shots.size()));

    // The hand round the likeliest forgiving shots, and the time windows.
    constexpr std::size_t kCandidates = 12;
    shots.clear();
    batches.clear();
    std::vector<std::vector<Shot>> cands(out.size());
    std::vector<std::size_t> windowsAt(out.size());
    const std::vector<float> releases = windowReleases();
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!out[i].sample) continue;
        cands[i] = candidates(*out[i].sample, kCandidates);
        first[i] = shots.size();
        for (const Shot& c : cands[i]) addBatch(shots, batches, i, handShots(c), false);
        // From here the results form a table: one row per release, one column per pull. Row k
        // starts at windowsAt[i] + k * pulls.
        windowsAt[i] = shots.size();
        const std::vector<engine::Vec2> pulls = windowPulls(out[i]);
        for (float t : releases) {
            std::vector<Shot> at;
            for (const engine::Vec2& p : pulls) at.push_back({p, t});
            addBatch(shots, batches, i, at, true);
        }
    }
    if (std::string e = playBatches(stages, shots, batches, m.workers, opt, r, report("hand and time windows")); !e.empty())
        return e;
    for (std::size_t i = 0; i < out.size(); ++i) {
        StageFacts& f = out[i];
        if (!f.sample) continue;
        // A reference that clears is the one to beat. The comparison below is strict, so a
        // candidate that merely equals its hand does not replace it.
        if (f.referenceClears) {
            f.best = f.layout.reference;
            f.bestTolerance = f.referenceTolerance;
            f.bestWindows = f.referenceWindows;
        }
        for (std::size_t c = 0; c < cands[i].size(); ++c) {
            const int cleared = clearedOf(&r[first[i] + c * kHandShots], kHandShots);
            if (!f.best || cleared > f.bestTolerance.cleared) {
                f.best = cands[i][c];
                f.bestTolerance.cleared = cleared;
            }
        }
        // windowPulls depends only on the reference and the sample, neither of which has changed
        // since the table was laid out, so the row length is the same.
        const std::size_t pulls = windowPulls(f).size();
        std::vector<std::uint8_t> open;
        for (std::size_t k = 0; k < releases.size(); ++k) {
            // A release is open if any of its pulls clears. With 8 pulls, release 3 looks at
            // entries 24 to 31 of the table.
            const auto* b = &r[windowsAt[i] + k * pulls];
            open.push_back(pulls > 0 && std::find(b, b + pulls, static_cast<std::uint8_t>(kShotCleared)) != b + pulls);
        }
        f.time = summariseWindows(releases, std::move(open));
    }

    // Climb from each best shot: the hand round its neighbours, in finer
    // steps each round, and move to a neighbour that forgives more.
    constexpr float kClimbPull[] = {0.12f, 0.06f, 0.03f};  // world units
    constexpr float kClimbTime[] = {0.2f, 0.1f, 0.05f};    // seconds
    // Each round plays six neighbours of the current best, two along each of x, y and time, and
    // moves at most once, to the one with the most clears. The next round starts from there with
    // half the step or about that, so the result is a local best, not a proven maximum.
    for (int round = 0; round < 3; ++round) {
        shots.clear();
        batches.clear();
        std::vector<std::vector<Shot>> near(out.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (!out[i].best) continue;
            const Shot b = *out[i].best;
            const float p = kClimbPull[round], t = kClimbTime[round];
            near[i] = {{{b.drag.x + p, b.drag.y}, b.releaseAt},     {{b.drag.x - p, b.drag.y}, b.releaseAt},
                       {{b.drag.x, b.drag.y + p}, b.releaseAt},     {{b.drag.x, b.drag.y - p}, b.releaseAt},
                       {b.drag, b.releaseAt + t},                   {b.drag, std::max(kWindowFirst, b.releaseAt - t)}};
            first[i] = shots.size();
            for (const Shot& c : near[i]) addBatch(shots, batches, i, handShots(c), false);
        }
        if (std::string e = playBatches(stages, shots, batches, m.workers, opt, r, report("climbing")); !e.empty()) return e;
        for (std::size_t i = 0; i < out.size(); ++i)
            for (std::size_t c = 0; c < near[i].size(); ++c) {
                const int cleared = clearedOf(&r[first[i] + c * kHandShots], kHandShots);
                // Strictly more is needed, so ties keep the present shot. bestWindows still
                // describes the earlier best after a move; the last pass measures it anew.
                if (cleared > out[i].bestTolerance.cleared) {
                    out[i].best = near[i][c];
                    out[i].bestTolerance.cleared = cleared;
                }
            }
    }

    // The windows of best shots that are not the reference.
    shots.clear();
    batches.clear();
    // SIZE_MAX marks a stage with no scan, as 0 is a valid offset.
    std::vector<std::size_t> scan(out.size(), SIZE_MAX);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const StageFacts& f = out[i];
        // An unmoved reference already has its windows. Exact float comparison works here because
        // best was copied from the reference, not worked out again.
        if (!f.best || (f.referenceClears && f.bestTolerance.cleared == f.referenceTolerance.cleared &&
                        f.best->releaseAt == f.layout.reference->releaseAt && f.best->drag.x == f.layout.reference->drag.x &&
                        f.best->drag.y == f.layout.reference->drag.y))
            continue;
        scan[i] = shots.size();
        addBatch(shots, batches, i, windowShots(*f.best), false);
    }
    if (std::string e = playBatches(stages, shots, batches, m.workers, opt, r, report("best shots' windows")); !e.empty())
        return e;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (scan[i] != SIZE_MAX) out[i].bestWindows = windowsOf(&r[scan[i]]);
    return "";
}

std::vector<RuleBreak> fairnessBreaks(const std::vector<StageFacts>& all) {
    std::vector<RuleBreak> out;
    std::vector<const StageFacts*> stages;
    for (const StageFacts& f : all)
        if (f.error.empty()) stages.push_back(&f);
    // Sorted by number so that the stages before i are the earlier ones the difficulty and
    // straight-shot rules look back at. Being stable, the sort keeps stages of equal number in the
    // order given.
    std::stable_sort(stages.begin(), stages.end(),
                     [](const StageFacts* a, const StageFacts* b) { return a->stage.number < b->stage.number; });
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const StageFacts& f = *stages[i];
        const int n = f.stage.number;
        const std::string& name = f.stage.scene;
        if (!f.referenceClears) out.push_back({name, "reference", "its reference shot does not clear"});
        const double need = requiredTolerance(n);
        // The small slack keeps a hand that clears exactly the needed share from failing on
        // floating-point rounding.
        if (f.referenceTolerance.fraction() + 1e-9 < need) {
            std::string what = "its reference shot clears " + std::to_string(f.referenceTolerance.cleared) + " of " +
                               std::to_string(kHandShots) + " shots of a hand (" + percent(f.referenceTolerance.fraction()) +
                               "); stage " + std::to_string(n) + " needs at least " + percent(need);
            if (f.best && f.bestTolerance.cleared > f.referenceTolerance.cleared)
                what += " (the most forgiving shot found clears " + percent(f.bestTolerance.fraction()) + ")";
            out.push_back({name, "tolerance", what});
        }
        if (f.time && f.time->needsTiming) {
            const TimeWindows& w = *f.time;
            if (!w.firstOpening || *w.firstOpening > kWindowOpenBy + 1e-4)
                out.push_back({name, "timing",
                               w.firstOpening ? "the first clearing release from " + fixed(kWindowOpenFrom, 0) + " s on is at " +
                                                    fixed(*w.firstOpening, 2) + " s (by " + fixed(kWindowOpenBy, 0) + " s needed)"
                                              : "no clearing release from " + fixed(kWindowOpenFrom, 0) + " s to " +
                                                    fixed(kWindowSpan, 0) + " s"});
            // Checked only when something opens, so a stage that never opens gets the one break
            // above and not a second for its gap.
            if (w.firstOpening && w.longestGap > kWindowMaxGap + 1e-4)
                out.push_back({name, "timing",
                               "clearing releases open up to " + fixed(w.longestGap, 2) + " s apart (at most " +
                                   fixed(kWindowMaxGap, 0) + " s)"});
        }
        if (f.sample) {
            std::vector<double> peers;
            for (std::size_t j = 0; j < i; ++j) {
                const StageFacts& p = *stages[j];
                // Looks back by stage number, not by place in the list: if kDifficultyPeers were
                // 5, stage 12 would be compared with 7 to 11. Stages without a sample are left
                // out, so the median may rest on fewer.
                if (p.sample && p.stage.number >= n - kDifficultyPeers && p.stage.number < n) peers.push_back(p.sample->fraction());
            }
            if (!peers.empty()) {
                const double med = median(peers), fr = f.sample->fraction();
                const std::string figures = "random clear fraction " + percent(fr) + ", median of the " +
                                            std::to_string(peers.size()) + " stages before it " + percent(med);
                // Too hard is judged at every stage with peers, too easy only from kEasyStepFrom
                // on. With a median of 0 the first test cannot hold, and a single clearing shot is
                // enough for the second.
                if (fr < kHardestStep * med)
                    out.push_back({name, "difficulty", figures + ": below " + fixed(kHardestStep, 1) + "x"});
                else if (n >= kEasyStepFrom && fr > kEasiestStep * med)
                    out.push_back({name, "difficulty", figures + ": above " + fixed(kEasiestStep, 1) + "x"});
            }
        }
        if (n >= kStraightFrom && f.straightClears) {
            const std::string how = "a straight shot at the goal clears it (pull " + fixed(f.straightClear->drag.length(), 2) +
                                    " at " + fixed(f.straightClear->releaseAt, 1) + " s)";
            if (!f.layout.moveCaption.empty())
                out.push_back({name, "straight-shot", how + ", though its caption (" + f.layout.moveCaption + ") teaches another move"});
            for (std::size_t j = 0; j < i; ++j) {
                const StageFacts& p = *stages[j];
                // Stages clash when their numbers differ by less than kStraightRun: if that were
                // 3, stage 24 would clash with 22 and 23 but not 21. The first clash found is
                // reported and the loop ends, so a stage gets at most one break of this kind.
                if (p.stage.number >= kStraightFrom && p.straightClears && n - p.stage.number < kStraightRun) {
                    out.push_back({name, "straight-shot",
                                   how + ", as it does " + p.stage.scene + ": at most one in " + std::to_string(kStraightRun) +
                                       " stages in a row after stage " + std::to_string(kStraightFrom - 1)});
                    break;
                }
            }
        }
    }
    return out;
}

namespace {

// No shot becomes a JSON null. The pair of numbers under drag becomes an array, while the outer
// list of string-keyed pairs becomes an object.
nlohmann::json shotJson(const std::optional<Shot>& s) {
    if (!s) return nullptr;
    return {{"drag", {s->drag.x, s->drag.y}}, {"at", s->releaseAt}};
}

}  // namespace

// Returns "" when both files are written, else the first failure. The CSV goes first, so if it
// fails the JSON is not attempted.
std::string writeFairness(const std::string& dirName, const std::vector<StageFacts>& stages) {
    const std::filesystem::path dir(dirName);
    std::error_code ec;
    // With an error code this reports failure without throwing, and a directory that already
    // exists is not an error.
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot create " + dir.string() + ": " + ec.message();
    std::ostringstream csv;
    // These 17 columns have to keep the order of the row written in the loop below.
    csv << "stage,random_clear_fraction,random_shots,seed,reference_tolerance,reference_direction_window_deg,"
           "reference_pull_window,best_tolerance,best_direction_window_deg,best_pull_window,best_drag_x,best_drag_y,"
           "best_at,needs_timing,first_opening_s,longest_gap_s,straight_shot_clears\n";
    nlohmann::json j = {{"hand", {{"pull", kHandPull}, {"time", kHandTime}, {"shots", kHandShots}}},
                        {"stages", nlohmann::json::array()}};
    for (const StageFacts& f : stages) {
        const bool s = f.sample.has_value();
        const bool t = f.time.has_value();
        // Figures that were not measured leave an empty cell rather than a 0, so the columns stay
        // in line and a missing value is not taken for a measured one. A stage with a layout error
        // gets a row as well, but its error text goes only into the JSON.
        csv << f.stage.scene << "," << (s ? fixed(f.sample->fraction(), 5) : "") << "," << (s ? std::to_string(f.sample->shots.size()) : "")
            << "," << (s ? std::to_string(f.sample->seed) : "") << "," << fixed(f.referenceTolerance.fraction(), 3) << ","
            << fixed(f.referenceWindows.direction, 2) << "," << fixed(f.referenceWindows.pull, 2) << ","
            << (f.best ? fixed(f.bestTolerance.fraction(), 3) : "") << "," << (f.best ? fixed(f.bestWindows.direction, 2) : "") << ","
            << (f.best ? fixed(f.bestWindows.pull, 2) : "") << "," << (f.best ? fixed(f.best->drag.x, 4) : "") << ","
            << (f.best ? fixed(f.best->drag.y, 4) : "") << "," << (f.best ? fixed(f.best->releaseAt, 3) : "") << ","
            << (t ? (f.time->needsTiming ? "yes" : "no") : "") << ","
            << (t && f.time->firstOpening ? fixed(*f.time->firstOpening, 2) : "") << "," << (t ? fixed(f.time->longestGap, 2) : "")
            << "," << (f.straightClears ? "yes" : "no") << "\n";
        nlohmann::json sj = {{"stage", f.stage.scene},
                             {"error", f.error},
                             {"referenceClears", f.referenceClears},
                             {"referenceTolerance", f.referenceTolerance.fraction()},
                             {"referenceWindows", {{"directionDeg", f.referenceWindows.direction}, {"pull", f.referenceWindows.pull}}},
                             {"straightShotClears", f.straightClears},
                             {"straightShot", shotJson(f.straightClear)}};
        if (s)
            sj["random"] = {{"seed", f.sample->seed}, {"shots", f.sample->shots.size()}, {"clearFraction", f.sample->fraction()}};
        if (f.best)
            sj["best"] = {{"shot", shotJson(f.best)},
                          {"tolerance", f.bestTolerance.fraction()},
                          {"directionDeg", f.bestWindows.direction},
                          {"pull", f.bestWindows.pull}};
        if (t) {
            // The whole time entry is absent when no windows were measured; a null firstOpening
            // means they were measured and nothing opened.
            sj["time"] = {{"needsTiming", f.time->needsTiming},
                          {"firstOpening", f.time->firstOpening ? nlohmann::json(*f.time->firstOpening) : nlohmann::json(nullptr)},
                          {"longestGap", f.time->longestGap}};
            std::string open;
            // One character per release in time order: character k stands for the release at
            // kWindowFirst + k * kWindowStep, so "..##." opens at the third and fourth.
            for (std::uint8_t o : f.time->open) open += o ? '#' : '.';
            sj["time"]["open"] = open;
        }
        j["stages"].push_back(sj);
    }
    if (std::string e = writeFile(dir / "fairness.csv", csv.str()); !e.empty()) return e;
    return writeFile(dir / "fairness.json", j.dump(2) + "\n");
}

}  // namespace game
