// Cold start and memory of the game side by side with a bare SDL2 program
// that opens the same window and presents one frame (pullshot_bare_sdl).
// Each program runs several times, in turns; the time to the first drawn
// frame is measured from the moment the program is started until it says
// so, and the peak memory is the kernel's high-water mark of its resident
// set. Needs a display: run it under xvfb-run on a machine without one.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kStartGoal = 60.0;   // ms more than the bare program at most
constexpr double kMemoryGoal = 30.0;  // MiB more than the bare program at most

struct Run {
    double firstFrameMs = -1;  // from the start until "first frame:" was printed
    double selfMs = -1;        // the program's own figure, from its start
    double peakMiB = -1;
    int status = -1;
};

Run launch(const std::vector<std::string>& argv) {
    Run r;
    int out[2];
    if (pipe(out) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int err = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (err != 0) {
        close(out[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", args[0], std::strerror(err));
        return r;
    }
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
        text.append(buf, static_cast<std::size_t>(n));
        if (r.firstFrameMs < 0 && text.find("first frame:") != std::string::npos &&
            text.find('\n', text.find("first frame:")) != std::string::npos)
            r.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.status = status;
    r.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (const auto at = text.find("first frame:"); at != std::string::npos) r.selfMs = std::atof(text.c_str() + at + 12);
    return r;
}

double median(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    std::string size = "450x800";
    bool software = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) size = argv[++i];
        else if (!std::strcmp(argv[i], "--software")) software = true;
        else {
            std::fprintf(stderr, "usage: pullshot_startup [--runs N] [--size WxH] [--software]\n");
            return 2;
        }
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "pullshot_startup: no display; run it as: xvfb-run -a %s\n", argv[0]);
        return 2;
    }
    // The game keeps its progress away from the player's own.
    char dir[] = "/tmp/pullshot-startup-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    setenv("PULLSHOT_DATA_DIR", dir, 1);

    std::vector<std::string> bare = {PULLSHOT_BARE_SDL, "--size", size};
    std::vector<std::string> menu = {PULLSHOT_BINARY, "play", "--size", size, "--timings", "--frames", "30"};
    // The reference shot of the first stage, to the clear overlay: sprites,
    // trail, sounds, confetti.
    std::vector<std::string> stage = {PULLSHOT_BINARY, "play", "--size", size, "--timings", "--scene", "Stage1",
                                      "--press", "0,-4.5@20", "--drag", "0,-5.4@24", "--drag", "0,-6.3@28",
                                      "--release", "0,-6.3@32", "--frames", "240"};
    if (software) {
        bare.push_back("--software");
        menu.push_back("--software");
        stage.push_back("--software");
    }

    std::vector<double> bareStart, bareSelf, bareMem, gameStart, gameSelf, menuMem, stageMem;
    for (int i = 0; i < runs; ++i) {
        const Run b = launch(bare), g = launch(menu), s = launch(stage);
        for (const Run* r : {&b, &g, &s})
            if (r->status != 0) std::fprintf(stderr, "a run ended with status %d\n", r->status);
        bareStart.push_back(b.firstFrameMs), bareSelf.push_back(b.selfMs), bareMem.push_back(b.peakMiB);
        gameStart.push_back(g.firstFrameMs), gameSelf.push_back(g.selfMs), menuMem.push_back(g.peakMiB);
        stageMem.push_back(s.peakMiB);
    }
    std::filesystem::remove_all(dir);

    const double bs = median(bareStart), gs = median(gameStart), bm = median(bareMem);
    const double mm = median(menuMem), sm = median(stageMem), peak = std::max(mm, sm);
    std::printf("window %s, %s renderer, medians of %d runs\n", size.c_str(), software ? "software" : "default", runs);
    std::printf("%-34s %10s %10s %10s\n", "", "bare SDL2", "pullshot", "more");
    std::printf("%-34s %7.1f ms %7.1f ms %7.1f ms   (goal: at most %.0f ms more)\n", "first drawn frame (from launch)", bs,
                gs, gs - bs, kStartGoal);
    std::printf("%-34s %7.1f ms %7.1f ms %7.1f ms\n", "first drawn frame (own --timings)", median(bareSelf),
                median(gameSelf), median(gameSelf) - median(bareSelf));
    std::printf("%-34s %6.1f MiB %6.1f MiB %6.1f MiB\n", "peak memory, menu", bm, mm, mm - bm);
    std::printf("%-34s %6.1f MiB %6.1f MiB %6.1f MiB   (goal: at most %.0f MiB more)\n", "peak memory, stage 1 played",
                bm, sm, sm - bm, kMemoryGoal);
    const bool ok = gs - bs <= kStartGoal && peak - bm <= kMemoryGoal;
    std::printf("%s\n", ok ? "within both goals" : "OVER A GOAL");
    return 0;
}
