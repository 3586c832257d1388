#pragma once
// A scene or template file after parsing and template merging: a tree of
// object descriptions whose component fields are still JSON, set (and
// checked) when the objects are built.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Vec.h"

namespace engine {

struct TypeInfo;

struct ComponentDesc {
    const TypeInfo* type = nullptr;
    nlohmann::json fields;  // every member but "type"
    std::string path;       // where it is in the file, for error messages
};

struct ObjectDesc {
    std::string name;
    std::string tag;
    int layer = 0;
    bool active = true;
    Vec3 position{};
    float rotation = 0.0f;  // degrees
    Vec3 scale{1.0f, 1.0f, 1.0f};
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
    std::string path;       // file and place in it
};

// A reference shot stored with a stage: the finger's movement from the press
// to the release, and when the release happens.
struct ShotDesc {
    Vec2 drag{};          // world units, release position minus press position
    float releaseAt = 0;  // seconds after the stage starts
};

struct SceneDesc {
    std::string name;
    std::filesystem::path file;
    std::vector<ObjectDesc> objects;
    std::optional<ShotDesc> shot;
};

}  // namespace engine
