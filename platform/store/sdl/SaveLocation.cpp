#include "platform/store/sdl/SaveLocation.h"

#include <cstdlib>

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include "platform/store/KeyValueStore.h"

namespace engine::sdl {

namespace {
constexpr const char* kApp = "pullshot";
constexpr const char* kFile = "store.txt";
}  // namespace

std::filesystem::path saveFile() {
    if (const char* dir = std::getenv("PULLSHOT_DATA_DIR"); dir && *dir) return std::filesystem::path(dir) / kFile;
    // No organisation: the folder is the game's own (on Linux
    // $XDG_DATA_HOME/pullshot or ~/.local/share/pullshot).
    if (char* pref = SDL_GetPrefPath("", kApp)) {
        std::filesystem::path p = std::filesystem::path(pref) / kFile;
        SDL_free(pref);
        return p;
    }
    return FileStore::defaultPath();
}

}  // namespace engine::sdl
