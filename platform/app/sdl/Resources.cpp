/*
 * Picks the scenes and assets folders, then turns the assets' manifest into settings for the front
 * end. Each folder is chosen on its own from a list of candidates, where an empty path means that
 * the next one is tried. Reading the manifest starts from the defaults and overwrites them field
 * by field, so bad JSON ends in a warning and keeps whatever was read before it.
 */
#include "platform/app/sdl/Resources.h"

#include <cstdlib>
#include <fstream>
#include <ostream>

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Names.h"

namespace engine::sdl {

namespace {
// A variable set to nothing counts as unset. A value is not checked for existence, so a wrong
// folder is used as given and does not fall through to the installed one.
std::filesystem::path fromEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::filesystem::path(v) : std::filesystem::path();
}

// <prefix>/share/pullshot/<what> for a program in <prefix>/bin.
std::filesystem::path installed(const char* what) {
    char* base = SDL_GetBasePath();  // the program's folder, ending in a slash
    if (!base) return {};
    // The first parent_path() only drops the trailing slash: "/usr/bin/" becomes "/usr/bin", and
    // the second makes it "/usr".
    const std::filesystem::path p = std::filesystem::path(base).parent_path().parent_path() / "share" / "pullshot" / what;
    SDL_free(base);
    // With an error_code the check does not throw; a folder that cannot be queried counts as
    // absent.
    std::error_code ec;
    return std::filesystem::is_directory(p, ec) ? p : std::filesystem::path();
}

std::filesystem::path choose(const char* env, const char* what, const std::filesystem::path& built) {
    if (auto p = fromEnv(env); !p.empty()) return p;
    if (auto p = installed(what); !p.empty()) return p;
    return built;
}

bool parseColour(const std::string& hex, SDL_Color& out) {
    if (hex.size() != 7 || hex[0] != '#') return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(hex.c_str() + 1, &end, 16);
    // strtoul stops at the first character that is not a hex digit, so "#12G456" leaves end at the
    // G and is refused.
    if (*end != '\0') return false;
    // Each cast keeps the low byte: "#3B3355" gives 0x3B, 0x33 and 0x55, which is 59, 51, 85.
    out = {static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v), 255};
    return true;
}
}  // namespace

Resources Resources::locate(const std::filesystem::path& builtScenes, const std::filesystem::path& builtAssets) {
    return {choose("PULLSHOT_SCENES_DIR", "scenes", builtScenes), choose("PULLSHOT_ASSETS_DIR", "assets", builtAssets)};
}

Manifest Manifest::read(const std::filesystem::path& assets, std::ostream& warnings) {
    Manifest m;
    const std::filesystem::path file = assets / "manifest.json";
    std::ifstream in(file);
    if (!in) {
        warnings << "pullshot: " << file.string() << " not found; sprites are placeholders until the assets are built\n";
        return m;
    }
    try {
        const nlohmann::json j = nlohmann::json::parse(in);
        if (j.contains("background") && !parseColour(j["background"].get<std::string>(), m.background))
            warnings << "pullshot: " << file.string() << ": \"background\": expected a colour #RRGGBB\n";
        // A missing key keeps the default; a value that is not a number throws and ends the
        // reading in the catch below.
        m.pixelsPerUnit = j.value("pixelsPerUnit", m.pixelsPerUnit);
        for (const auto& clip : j.value("clips", nlohmann::json::array())) {
            // An entry without an id throws too: the clips before it stay in m, the ones after it
            // are not read, and found stays false.
            const std::string id = clip.at("id").get<std::string>();
            if (clip.value("loop", false)) m.musicClips.insert(id);
            // "audio/<name>.<ext>": the audio folder is the one the player
            // knows; a plain name and extension, so no entry reaches outside it.
            if (const std::string file = clip.value("file", ""); file.rfind("audio/", 0) == 0) {
                const std::string name = file.substr(6);
                // "theme.ogg" splits into "theme" and "ogg". The split is at the last dot, so a
                // second dot stays in the first part.
                const auto dot = name.rfind('.');
                if (dot != std::string::npos && isPlainName(name.substr(0, dot)) && isPlainName(name.substr(dot + 1)))
                    m.clipFiles[id] = name;
                else
                    warnings << "pullshot: " << (assets / "manifest.json").string() << ": clip \"" << escapeControls(id)
                             << "\": expected a file \"audio/NAME.EXT\" of plain names\n";
            }
        }
        m.found = true;
    } catch (const nlohmann::json::exception& e) {
        warnings << "pullshot: " << file.string() << ": " << e.what() << "\n";
    }
    return m;
}

}  // namespace engine::sdl
