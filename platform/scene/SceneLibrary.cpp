#include "platform/scene/SceneLibrary.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/engine/Registry.h"

namespace engine {

using nlohmann::json;

namespace {

constexpr int kMaxTemplateDepth = 8;
// Deeper JSON than any scene needs is refused while parsing: everything
// after the parser walks the tree recursively.
constexpr int kMaxJsonDepth = 64;

// Scene and template names become file names: keep them to plain names so
// that no name can reach outside the scenes folder.
bool plainName(std::string_view n) {
    if (n.empty() || n.size() > 64) return false;
    return std::all_of(n.begin(), n.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string shortDump(const json& v) {
    std::string s = v.dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

[[noreturn]] void fail(const std::string& path, const std::string& what) { throw SceneError(path + ": " + what); }

bool readVec3(const json& v, Vec3& out, bool allowZ) {
    if (!v.is_array() || v.size() < 2 || v.size() > (allowZ ? 3u : 2u)) return false;
    for (const auto& e : v)
        if (!e.is_number() || !std::isfinite(e.get<double>()) || std::fabs(e.get<double>()) > 1e6) return false;
    out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.0f};
    return true;
}

// The member as a string, or "" when it is missing or not a string (a
// malformed entry is reported when it is described).
std::string stringMember(const json& o, const char* key) {
    if (!o.is_object()) return {};
    const auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

struct TooDeep {};

// Parses JSON text, refusing nesting deeper than kMaxJsonDepth; throws
// json::parse_error or TooDeep.
json parseLimited(std::string_view text) {
    return json::parse(text, [](int depth, json::parse_event_t, json&) {
        if (depth > kMaxJsonDepth) throw TooDeep{};
        return true;
    });
}

// Folds an override into a template object: components match by type when
// the template has exactly one of that type ("remove": true drops it),
// children match by name, every other member replaces.
json merge(const json& base, const json& over) {
    json out = base;
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& key = it.key();
        if (key == "template") continue;
        if (key == "components" && it->is_array() && out.contains("components") && out["components"].is_array()) {
            json& list = out["components"];
            for (const auto& c : *it) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    list.push_back(c);  // reported as malformed when described
                    continue;
                }
                const std::string type = c["type"].get<std::string>();
                if (const auto r = c.find("remove"); r != c.end() && *r == true) {
                    json kept = json::array();
                    for (const auto& e : list)
                        if (stringMember(e, "type") != type) kept.push_back(e);
                    list = kept;
                    continue;
                }
                int matches = 0;
                json* match = nullptr;
                for (auto& e : list)
                    if (stringMember(e, "type") == type) {
                        ++matches;
                        match = &e;
                    }
                if (matches == 1) {
                    for (auto f = c.begin(); f != c.end(); ++f) (*match)[f.key()] = f.value();
                } else {
                    list.push_back(c);
                }
            }
            continue;
        }
        if (key == "children" && it->is_array() && out.contains("children") && out["children"].is_array()) {
            json& list = out["children"];
            for (const auto& c : *it) {
                json* match = nullptr;
                if (c.is_object() && c.contains("name") && c["name"].is_string() && !c.contains("template"))
                    for (auto& e : list)
                        if (stringMember(e, "name") == c["name"].get<std::string>()) match = &e;
                if (match) *match = merge(*match, c);
                else list.push_back(c);
            }
            continue;
        }
        out[key] = *it;
    }
    return out;
}

}  // namespace

json readJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneError(file.string() + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return parseLimited(ss.str());
    } catch (const json::parse_error& e) {
        throw SceneError(file.string() + ": not valid JSON (byte " + std::to_string(e.byte) + "): " + e.what());
    } catch (const TooDeep&) {
        throw SceneError(file.string() + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    } catch (const json::exception& e) {
        // A number too big for a double, for one.
        throw SceneError(file.string() + ": not valid JSON: " + e.what());
    }
}

SceneLibrary::SceneLibrary(const Registry& registry, std::filesystem::path dir,
                           std::vector<std::filesystem::path> extraDirs)
    : registry_(registry), dir_(std::move(dir)), extraDirs_(std::move(extraDirs)) {}

std::filesystem::path SceneLibrary::locate(const std::filesystem::path& relative) const {
    std::error_code ec;
    if (std::filesystem::is_regular_file(dir_ / relative, ec)) return dir_ / relative;
    for (const auto& d : extraDirs_)
        if (std::filesystem::is_regular_file(d / relative, ec)) return d / relative;
    return {};
}

bool SceneLibrary::hasScene(std::string_view name) const {
    return plainName(name) && !locate(std::string(name) + ".json").empty();
}

bool SceneLibrary::hasTemplate(std::string_view name) const {
    return plainName(name) && !locate(std::filesystem::path("templates") / (std::string(name) + ".json")).empty();
}

static std::vector<std::string> jsonStems(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> SceneLibrary::sceneNames() const { return jsonStems(dir_); }
std::vector<std::string> SceneLibrary::templateNames() const { return jsonStems(dir_ / "templates"); }

json SceneLibrary::templateJson(std::string_view name, int depth) {
    if (auto it = templateJson_.find(name); it != templateJson_.end()) return it->second;
    const std::string label = "templates/" + std::string(name) + ".json";
    if (!plainName(name) || !hasTemplate(name)) throw SceneError("no template named " + inQuotes(name));
    if (depth > kMaxTemplateDepth) throw SceneError(label + ": templates nest too deep (a template uses itself?)");
    json j;
    try {
        j = readJsonFile(locate(std::filesystem::path("templates") / (std::string(name) + ".json")));
    } catch (const SceneError& e) {
        throw SceneError(std::string(e.what()));
    }
    if (!j.is_object()) fail(label, "expected an object description");
    json expanded = expand(j, label, depth + 1);
    templateJson_[std::string(name)] = expanded;
    return expanded;
}

json SceneLibrary::expand(const json& object, const std::string& path, int depth) {
    if (!object.is_object()) fail(path, "expected an object, got " + shortDump(object));
    json out = object;
    if (object.contains("template")) {
        if (!object["template"].is_string()) fail(path, "field \"template\": expected a template name");
        const std::string t = object["template"].get<std::string>();
        if (!hasTemplate(t)) fail(path, "field \"template\": no template named " + inQuotes(t));
        out = merge(templateJson(t, depth), object);
    }
    if (out.contains("children") && out["children"].is_array()) {
        json kids = json::array();
        std::size_t i = 0;
        for (const auto& c : out["children"]) kids.push_back(expand(c, path + " > children[" + std::to_string(i++) + "]", depth));
        out["children"] = kids;
    }
    return out;
}

ObjectDesc SceneLibrary::describe(const json& o, const std::string& where) {
    ObjectDesc d;
    const std::string name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "";
    const std::string path = where + (name.empty() ? "" : " " + inQuotes(name));
    d.path = path;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string& k = it.key();
        const json& v = *it;
        auto bad = [&](const char* expected) { fail(path, "field " + inQuotes(k) + ": expected " + expected + ", got " + shortDump(v)); };
        if (k == "name") {
            if (!v.is_string()) bad("a string");
            d.name = v.get<std::string>();
        } else if (k == "tag") {
            if (!v.is_string()) bad("a string");
            d.tag = v.get<std::string>();
        } else if (k == "layer") {
            if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 15) bad("an integer in [0, 15]");
            d.layer = v.get<int>();
        } else if (k == "active") {
            if (!v.is_boolean()) bad("true or false");
            d.active = v.get<bool>();
        } else if (k == "position") {
            if (!readVec3(v, d.position, true)) bad("[x, y] or [x, y, z]");
        } else if (k == "rotation") {
            if (!v.is_number() || !std::isfinite(v.get<double>()) || std::fabs(v.get<double>()) > 1e6)
                bad("a number of degrees");
            d.rotation = v.get<float>();
        } else if (k == "scale") {
            if (!readVec3(v, d.scale, true)) bad("[x, y] or [x, y, z]");
            if (v.size() == 2) d.scale.z = 1.0f;
        } else if (k == "components") {
            if (!v.is_array()) bad("an array of components");
            std::size_t i = 0;
            for (const auto& c : v) {
                const std::string cpath = path + " > components[" + std::to_string(i++) + "]";
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    fail(cpath, "expected an object with a \"type\", got " + shortDump(c));
                const std::string type = c["type"].get<std::string>();
                ComponentDesc cd;
                cd.type = registry_.find(type);
                cd.path = cpath + " " + type;
                if (!cd.type) fail(cpath, "unknown component " + inQuotes(type));
                cd.fields = json::object();
                for (auto f = c.begin(); f != c.end(); ++f) {
                    if (f.key() == "type" || f.key() == "comment") continue;
                    if (!cd.type->field(f.key())) {
                        std::string known;
                        for (const auto& fs : cd.type->fields) known += (known.empty() ? "" : ", ") + fs.name;
                        fail(cd.path, "unknown field " + inQuotes(f.key()) + " (known: " + (known.empty() ? "none" : known) + ")");
                    }
                    cd.fields[f.key()] = f.value();
                }
                d.components.push_back(std::move(cd));
            }
        } else if (k == "children") {
            if (!v.is_array()) bad("an array of objects");
            std::size_t i = 0;
            for (const auto& c : v) d.children.push_back(describe(c, path + " > children[" + std::to_string(i++) + "]"));
        } else if (k == "template" || k == "comment") {
            // consumed by expand / free text
        } else {
            fail(path, "unknown field " + inQuotes(k));
        }
    }
    if (d.name.empty()) fail(path, "field \"name\": expected a non-empty string");
    return d;
}

SceneDesc SceneLibrary::parse(std::string_view text, const std::string& label, std::string name) {
    json j;
    try {
        j = parseLimited(text);
    } catch (const json::parse_error& e) {
        throw SceneError(label + ": not valid JSON (byte " + std::to_string(e.byte) + "): " + e.what());
    } catch (const TooDeep&) {
        fail(label, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    } catch (const json::exception& e) {
        // A number too big for a double, for one.
        fail(label, std::string("not valid JSON: ") + e.what());
    }
    if (!j.is_object()) fail(label, "expected an object with \"objects\"");
    SceneDesc s;
    s.name = std::move(name);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "objects") {
            if (!it->is_array()) fail(label, "field \"objects\": expected an array of objects");
            std::size_t i = 0;
            for (const auto& o : *it) {
                const std::string path = label + ": objects[" + std::to_string(i++) + "]";
                s.objects.push_back(describe(expand(o, path, 0), path));
            }
        } else if (k == "shot") {
            const json& v = *it;
            const std::string path = label + ": shot";
            if (!v.is_object()) fail(path, "expected {\"drag\": [x, y], \"at\": seconds}");
            ShotDesc shot;
            Vec3 d;
            if (!v.contains("drag") || !readVec3(v["drag"], d, false)) fail(path, "field \"drag\": expected [x, y]");
            if (!v.contains("at") || !v["at"].is_number() || v["at"].get<double>() < 0 || v["at"].get<double>() > 600)
                fail(path, "field \"at\": expected seconds in [0, 600]");
            for (auto f = v.begin(); f != v.end(); ++f)
                if (f.key() != "drag" && f.key() != "at") fail(path, "unknown field " + inQuotes(f.key()));
            shot.drag = d.xy();
            shot.releaseAt = v["at"].get<float>();
            s.shot = shot;
        } else if (k == "description" || k == "comment") {
            if (!it->is_string()) fail(label, "field " + inQuotes(k) + ": expected a string");
        } else {
            fail(label, "unknown field " + inQuotes(k));
        }
    }
    if (!j.contains("objects")) fail(label, "field \"objects\": missing");
    return s;
}

const SceneDesc& SceneLibrary::scene(std::string_view name) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return *it->second;
    if (!plainName(name)) throw SceneError("scene name " + inQuotes(name) + ": expected letters, digits, _ or -");
    const auto file = locate(std::string(name) + ".json");
    const std::string label =
        ((file.empty() ? dir_ : file.parent_path()).filename() / (std::string(name) + ".json")).string();
    if (file.empty()) throw SceneError(label + ": no such scene");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneError(label + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    auto desc = std::make_unique<SceneDesc>(parse(ss.str(), label, std::string(name)));
    desc->file = file;
    const SceneDesc& ref = *desc;
    scenes_[std::string(name)] = std::move(desc);
    return ref;
}

const ObjectDesc& SceneLibrary::templateObject(std::string_view name) {
    if (auto it = templates_.find(name); it != templates_.end()) return *it->second;
    const std::string label = "templates/" + std::string(name) + ".json";
    auto d = std::make_unique<ObjectDesc>(describe(templateJson(name, 0), label));
    const ObjectDesc& ref = *d;
    templates_[std::string(name)] = std::move(d);
    return ref;
}

}  // namespace engine
