#pragma once
// Where the game keeps its key-value store: $PULLSHOT_DATA_DIR if set,
// else SDL's per-user preference folder for the game ("pullshot"), else the
// store's own default. The file in it is "store.txt".
#include <filesystem>

namespace engine::sdl {

std::filesystem::path saveFile();

}  // namespace engine::sdl
