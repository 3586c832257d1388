// pullshot screenshot: not in this build yet.
#include <iostream>

#include "game/Commands.h"

namespace game {

int screenshotCommand(const Args&) {
    std::cerr << "pullshot screenshot: not available in this build yet\n";
    return 1;
}

}  // namespace game
