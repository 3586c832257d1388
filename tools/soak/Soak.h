#pragma once
// The soak run: one headless game plays thousands of random shots over
// random stages through the real scene flow (the menu's stage buttons, the
// shot by pointer, the clear and miss overlays' buttons pressed with the
// pointer: next, retry, menu), and watches for what only shows over time:
// memory that grows, objects or Box2D bodies left over from earlier scene
// loads, a status that never moves on.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace soak {

struct Options {
    int shots = 2000;
    std::uint64_t seed = 1;
    // Stage scenes to play ("Stage<N>"); empty: every stage file there is.
    std::vector<std::string> stages;
    // Memory may grow this much from the end of the warm-up to the end.
    double rssSlackMb = 4.0;
    bool checkRss = true;
    std::function<void(const std::string&)> log;  // progress lines; may be empty
};

struct Counts {
    std::size_t objects = 0;
    std::size_t bodies = 0;
};

struct Report {
    int shots = 0, clears = 0, misses = 0;
    int missThenClear = 0;  // clears that came after the shot had come to rest
    int next = 0, retry = 0, menu = 0, ending = 0;  // overlay buttons pressed
    std::uint64_t sceneLoads = 0;
    double simulatedSeconds = 0.0, wallSeconds = 0.0;
    double rssWarmMb = 0.0, rssEndMb = 0.0, rssPeakMb = 0.0;
    // The most objects and Box2D bodies seen just after each scene started.
    std::map<std::string, Counts> atEntry;
    std::size_t persistentObjects = 0;
    std::vector<std::string> failures;  // empty when all is well
    bool ok() const { return failures.empty(); }
};

Report run(const Options& options);

// The report as the soak program prints it.
std::string format(const Report& r);

}  // namespace soak
