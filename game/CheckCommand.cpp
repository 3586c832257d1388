// pullshot check: not in this build yet.
#include <iostream>

#include "game/Commands.h"

namespace game {

int checkCommand(const Args&) {
    std::cerr << "pullshot check: not available in this build yet\n";
    return 1;
}

}  // namespace game
