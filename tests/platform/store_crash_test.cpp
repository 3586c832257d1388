// Crash safety of the save: a child process stores progress through a
// FileStore in a loop and is killed with SIGKILL at random moments,
// hundreds of times, each run going on from what the last one left. After
// every kill the store file must hold the values of one whole write, the
// last one the child finished or the one it was making, never a mix or
// garbage; the backup a whole write no newer; and the next load must find
// nothing damaged.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKills = 300;

struct Child {
    pid_t pid = -1;
    int out = -1;  // the child's standard output
    std::string text;
};

Child startWriter(const fs::path& file) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(PULLSHOT_STORE_WRITER, PULLSHOT_STORE_WRITER, file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0], {}};
}

// Reads what the child wrote, waiting at most timeoutMs for more; false at
// the end of its output.
bool readSome(Child& c, int timeoutMs) {
    pollfd p{c.out, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return true;
    char buf[4096];
    const ssize_t n = ::read(c.out, buf, sizeof buf);
    if (n <= 0) return false;
    c.text.append(buf, static_cast<std::size_t>(n));
    return true;
}

// The write a state comes from (clearStage - unitCount), or nullopt when
// the two values do not come from one write.
std::optional<long long> writeOf(const std::map<std::string, int, std::less<>>& values) {
    for (const auto& [k, v] : values)
        if (k != "clearStage" && k != "unitCount") return std::nullopt;
    const auto get = [&](const char* k) -> long long {
        const auto it = values.find(k);
        return it == values.end() ? 0 : it->second;
    };
    const long long clear = get("clearStage"), units = get("unitCount");
    if (-units != clear && -units != clear - 1) return std::nullopt;
    return clear - units;
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(StoreCrash, SigkillAtRandomMomentsLeavesTheOldOrTheNewValues) {
    const fs::path dir = fs::temp_directory_path() / ("pullshot-store-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "store.txt", backup = dir / "store.txt.bak";

    std::mt19937 rng(20261222);
    long long held = 0;  // the write the store holds
    int beforeStart = 0, aheadOfReport = 0, leftTemp = 0;
    long long writes = 0;
    for (int i = 0; i < kKills; ++i) {
        Child c = startWriter(file);
        ASSERT_GT(c.pid, 0);
        // Most kills come while it writes; every eighth at any moment, its
        // start and load included. Every tenth waits for a finished write
        // first, so the run always makes progress, however slow the disk.
        const bool anyMoment = i % 8 == 0;
        const std::size_t waitLines = anyMoment ? 0 : i % 10 == 5 ? 2 : 1;
        for (int polls = 0; polls < 6 && static_cast<std::size_t>(std::count(c.text.begin(), c.text.end(), '\n')) < waitLines;
             ++polls)
            if (!readSome(c, 10000)) break;
        const int upTo = i % 10 == 0 ? 30000 : 3000;  // microseconds
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, upTo)(rng)));
        ::kill(c.pid, SIGKILL);
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        while (readSome(c, 1000)) {
        }
        ::close(c.out);
        // Exited on its own: it found a damaged or mixed store.
        ASSERT_TRUE(WIFSIGNALED(status)) << "run " << i << ": " << c.text;

        // What the child reported: its start and each finished write.
        long long reported = held;
        bool started = false;
        std::istringstream lines(c.text);
        std::string line;
        while (std::getline(lines, line)) {
            if (lines.eof()) break;  // cut off by the kill
            if (line.rfind("start ", 0) == 0) {
                started = true;
                ASSERT_EQ(std::stoll(line.substr(6)), held) << "run " << i << ": loaded another state";
            } else {
                reported = std::stoll(line);
            }
        }
        if (!started) ++beforeStart;

        if (held == 0 && reported == 0 && !fs::exists(file)) continue;
        ASSERT_TRUE(fs::exists(file)) << "run " << i;
        const auto parsed = engine::parseStore(readText(file));
        ASSERT_TRUE(parsed.valid) << "run " << i << ": " << parsed.error;
        const auto w = writeOf(parsed.values);
        ASSERT_TRUE(w.has_value()) << "run " << i << ": a mix of two writes";
        ASSERT_TRUE(*w == reported || *w == reported + 1)
            << "run " << i << ": holds write " << *w << ", the child had finished " << reported;
        if (*w == reported + 1) ++aheadOfReport;
        if (fs::exists(backup)) {
            const auto b = engine::parseStore(readText(backup));
            ASSERT_TRUE(b.valid) << "run " << i << ": backup: " << b.error;
            const auto wb = writeOf(b.values);
            ASSERT_TRUE(wb.has_value() && *wb <= *w) << "run " << i << ": backup newer than the file";
        }
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".tmp-") != std::string::npos) ++leftTemp;

        std::ostringstream diagnostics;
        engine::FileStore store(file, &diagnostics);
        ASSERT_EQ(diagnostics.str(), "") << "run " << i;
        ASSERT_EQ(store.getInt("clearStage") - store.getInt("unitCount"), *w) << "run " << i;
        writes += *w - held;
        held = *w;
    }
    EXPECT_GT(held, 0);
    std::printf("%d kills, %lld writes; killed before loading: %d, between finishing a write and reporting it: %d, "
                "with a temporary file left: %d\n",
                kKills, writes, beforeStart, aheadOfReport, leftTemp);
    fs::remove_all(dir);
}

}  // namespace
