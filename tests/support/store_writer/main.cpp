// Stores progress through a FileStore as fast as it can, until it is
// killed: write w (from 1) sets clearStage to (w + 1) / 2 when w is odd and
// unitCount to -(w / 2) when it is even, so every state on disk says which
// write made it (w = clearStage - unitCount) and a mix of two states shows.
// Prints "start W" once the store has loaded (W: the write it holds), then
// W after each write has returned. Exits 3 if the store it found was
// damaged, 4 if its values do not come from one write.
//
// Usage: store_writer FILE
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "platform/store/KeyValueStore.h"

namespace {
void say(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_writer FILE\n");
        return 2;
    }
    std::ostringstream diagnostics;
    engine::FileStore store(argv[1], &diagnostics);
    if (!diagnostics.str().empty()) {
        std::fprintf(stderr, "%s", diagnostics.str().c_str());
        say("damaged");
        return 3;
    }
    const long long clear = store.getInt("clearStage"), units = store.getInt("unitCount");
    if (-units != clear && -units != clear - 1) {
        say("mixed");
        return 4;
    }
    long long w = clear - units;
    say("start " + std::to_string(w));
    for (;;) {
        ++w;
        if (w % 2 == 1) store.setInt("clearStage", static_cast<int>((w + 1) / 2));
        else store.setInt("unitCount", static_cast<int>(-(w / 2)));
        say(std::to_string(w));
    }
}
