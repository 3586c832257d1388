// pullshot: the game and its tools behind one command.
#include <csignal>
#include <cstdlib>
#include <exception>
#include <new>
#include <iostream>
#include <string>

#include "game/Commands.h"

#ifndef __EMSCRIPTEN__
#include <unistd.h>
#endif

namespace {

struct Command {
    const char* name;
    int (*run)(const game::Args&);
    const char* summary;
};

constexpr Command kCommands[] = {
    {"play", game::playCommand, "play the game in a window (the default)"},
#ifndef __EMSCRIPTEN__
    // The page only plays: the tools stay out of its download.
    {"simulate", game::simulateCommand, "play one shot headless and print the outcome"},
    {"check", game::checkCommand, "prove the stages clearable; --survey maps the shot space"},
    {"screenshot", game::screenshotCommand, "render a scene for some frames and write a PNG"},
#endif
};

void usage(std::ostream& out) {
    out << "usage: pullshot [COMMAND] [OPTIONS]   (COMMAND --help for its options)\n";
    for (const Command& c : kCommands) out << "  " << c.name << std::string(12 - std::string(c.name).size(), ' ') << c.summary << "\n";
}

int run(int argc, char** argv) {
    game::Args args(argv + 1, argv + argc);
    std::string name = "play";
    if (!args.empty() && args.front().rfind("-", 0) != 0) {
        name = args.front();
        args.erase(args.begin());
    } else if (!args.empty() && (args.front() == "--help" || args.front() == "-h")) {
        usage(std::cout);
        return 0;
    }
    for (const Command& c : kCommands)
        if (name == c.name) return c.run(args);
    std::cerr << "pullshot: unknown command " << name << "\n";
    usage(std::cerr);
    return 2;
}

}  // namespace

#ifdef __EMSCRIPTEN__
// A page shows an escaping exception as a bare number: say what it was.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "pullshot: " << e.what() << "\n";
        return 1;
    }
}
#else
// Out of memory anywhere ends the program with a message, not a bare
// terminate; the saved progress is safe (every save is atomic).
[[noreturn]] static void outOfMemory() {
    static const char kMessage[] = "pullshot: out of memory\n";
    [[maybe_unused]] const auto n = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    std::_Exit(1);
}

int main(int argc, char** argv) {
    std::set_new_handler(outOfMemory);
    // Past a file-size limit a write fails and is reported, instead of the
    // signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    return run(argc, argv);
}
#endif
