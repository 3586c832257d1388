// pullshot play: not in this build yet.
#include <iostream>

#include "game/Commands.h"

namespace game {

int playCommand(const Args&) {
    std::cerr << "pullshot play: not available in this build yet\n";
    return 1;
}

}  // namespace game
