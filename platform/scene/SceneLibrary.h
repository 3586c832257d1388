#pragma once
// Finds, parses and caches scene files ("<dir>/<Name>.json") and template
// files ("<dir>/templates/<Name>.json"). See scenes/README.md for the format.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/SceneDesc.h"

namespace engine {

class Registry;

// What a scene may hold, far above what the game's own scenes use (see
// scenes/README.md): past these a scene is refused with a message before it
// can exhaust memory or time.
constexpr std::size_t kMaxSceneFileBytes = 4u << 20;   // bytes of one scene or template file
constexpr std::size_t kMaxSceneStringLength = 4096;    // bytes of one string or key
constexpr std::size_t kMaxObjectNameLength = 128;      // bytes of an object's name or tag
constexpr std::size_t kMaxSceneObjects = 100000;       // objects of one scene, templates expanded
constexpr std::size_t kMaxSceneValues = 2000000;       // JSON values of one scene, templates expanded
constexpr int kMaxObjectDepth = 32;                    // levels of objects within objects

// A scene or template file that cannot be used, with a message naming the
// file, the place in it and what was expected.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SceneLibrary {
public:
    SceneLibrary(const Registry& registry, std::filesystem::path dir,
                 std::vector<std::filesystem::path> extraDirs = {});

    // The parsed scene; throws SceneError.
    const SceneDesc& scene(std::string_view name);
    // A template as an object description; throws SceneError.
    const ObjectDesc& templateObject(std::string_view name);
    bool hasTemplate(std::string_view name) const;
    bool hasScene(std::string_view name) const;
    // Parses a scene from text, as if it were the named file (tests, fuzzing).
    SceneDesc parse(std::string_view text, const std::string& fileLabel, std::string name = {});

    const std::filesystem::path& dir() const { return dir_; }
    std::vector<std::string> sceneNames() const;
    std::vector<std::string> templateNames() const;

private:
    // What one scene (or template) has used of the limits so far.
    struct Budget {
        std::size_t objects = 0;
        std::size_t values = 0;
    };
    const nlohmann::json& templateJson(std::string_view name, int depth);
    // depth: templates within templates; level: objects within objects.
    nlohmann::json expand(nlohmann::json object, const std::string& path, int depth, int level);
    ObjectDesc describe(const nlohmann::json& object, const std::string& path);
    // The first folder that holds the file, or empty.
    std::filesystem::path locate(const std::filesystem::path& relative) const;

    const Registry& registry_;
    std::filesystem::path dir_;
    std::vector<std::filesystem::path> extraDirs_;
    std::map<std::string, std::unique_ptr<SceneDesc>, std::less<>> scenes_;
    std::map<std::string, nlohmann::json, std::less<>> templateJson_;
    std::map<std::string, std::unique_ptr<ObjectDesc>, std::less<>> templates_;
    Budget budget_;
};

// Loads a file as JSON with a clear error naming it; throws SceneError.
nlohmann::json readJsonFile(const std::filesystem::path& file);

}  // namespace engine
