#pragma once
// Where the scenes and the generated assets are, and what the assets'
// manifest says about them. The environment ($PULLSHOT_SCENES_DIR,
// $PULLSHOT_ASSETS_DIR) comes first; then an installed game finds them
// beside its program (<prefix>/share/pullshot); else it runs from the
// folders it was built with.
#include <filesystem>
#include <iosfwd>
#include <map>
#include <set>
#include <string>

#include <SDL_pixels.h>

namespace engine::sdl {

struct Resources {
    std::filesystem::path scenes;
    std::filesystem::path assets;  // holds sprites/, audio/ and manifest.json

    std::filesystem::path sprites() const { return assets / "sprites"; }
    std::filesystem::path audio() const { return assets / "audio"; }

    // builtScenes, builtAssets: the folders this build was made with.
    static Resources locate(const std::filesystem::path& builtScenes, const std::filesystem::path& builtAssets);
};

struct Manifest {
    SDL_Color background{59, 51, 85, 255};  // around the stage floor
    float pixelsPerUnit = 128.0f;           // the sprites' resolution
    std::set<std::string> musicClips;       // the clips that loop: music, not effects
    std::map<std::string, std::string> clipFiles;  // id -> file in the audio folder
    bool found = false;

    // Reads <assets>/manifest.json; a missing or unreadable one leaves the
    // defaults, with a warning.
    static Manifest read(const std::filesystem::path& assets, std::ostream& warnings);
};

}  // namespace engine::sdl
