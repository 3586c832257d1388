#pragma once
// The table of the game's sounds: music loops and effects, made by the synthesiser.
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct SoundDef {
    std::string id;
    bool loop;  // music meant to be looped seamlessly
    std::function<std::vector<float>()> render;
};

std::vector<SoundDef> soundTable();

}  // namespace assetgen
