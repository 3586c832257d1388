#pragma once
// The subcommands of the pullshot program, one file each. Each takes the
// arguments after its name and returns the process exit code: 0 done,
// 1 failed, 2 bad arguments.
#include <iostream>
#include <string>
#include <vector>

namespace game {

using Args = std::vector<std::string>;

// Reports a bad argument with the command's usage; the exit code for it.
inline int usageError(const char* command, const std::string& msg, const char* usage) {
    std::cerr << "pullshot " << command << ": " << msg << "\n" << usage;
    return 2;
}

int simulateCommand(const Args& args);  // one shot, headless
int checkCommand(const Args& args);     // the stage checker
int playCommand(const Args& args);      // the game in a window
int screenshotCommand(const Args& args);  // a scene rendered to a PNG

}  // namespace game
