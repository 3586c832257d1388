#include "platform/url/sdl/SdlUrlOpener.h"

#include <ostream>
#include <string>

#include <SDL_error.h>
#include <SDL_misc.h>

namespace engine::sdl {

void SdlUrlOpener::open(std::string_view url) {
    const std::string address(url);
    // The game learns nothing of the outcome; a failure is only noted.
    if (SDL_OpenURL(address.c_str()) != 0)
        warnings_ << "pullshot: cannot open " << address << " (" << SDL_GetError() << ")\n";
}

}  // namespace engine::sdl
