/*
 * Looks up registered types, fields and handlers by name, and turns JSON values into typed
 * component fields. A setter built by TypeBuilder::field calls the matching function in detail,
 * which checks the value's kind and range, then either writes the field and returns an empty
 * string, or returns a message and leaves the field as it was. Lookups give null for an unknown
 * name. find and field return pointers into tables the registry owns, so these hold only while
 * that type's entry stays in place.
 */
#include "platform/engine/Registry.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Names.h"

namespace engine {

// The passes call these only on types that override them (hooksOf): kept
// out of the engine's sight, so its calls are plain virtual calls with no
// guess at the empty default.
void Behaviour::update() {}
void Behaviour::fixedUpdate() {}
void Behaviour::onGui() {}

// The result points into the fields vector: adding another field to the type may move the elements
// and leave it dangling.
const FieldSpec* TypeInfo::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
MethodFn TypeInfo::method(std::string_view n) const {
    for (const auto& m : methods)
        if (m.name == n) return m.fn;
    return nullptr;
}
// The map's std::less<> compares a string_view with the keys directly, so no temporary string is
// built.
StaticFn TypeInfo::staticMethod(std::string_view n) const {
    auto it = staticMethods.find(n);
    return it == staticMethods.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (const auto& [n, _] : types_) out.push_back(n);
    return out;
}

namespace detail {

namespace {
std::string got(const nlohmann::json& v) {
    std::string s = v.dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return "got " + s;
}
bool inLimits(double d, Limits lim) { return d >= lim.min && d <= lim.max; }
}  // namespace

std::string setFloat(float& out, const nlohmann::json& v, Limits lim) {
    if (!v.is_number()) return got(v);
    const double d = v.get<double>();
    // A field without limits has infinite bounds, which infinity itself would pass, hence the
    // finite test; the 3.0e38 cap keeps the narrowing below within float's range.
    if (!std::isfinite(d) || !inLimits(d, lim) || std::fabs(d) > 3.0e38) return got(v);
    out = static_cast<float>(d);
    return {};
}

std::string setInt(int& out, const nlohmann::json& v, Limits lim) {
    // 3.0 is refused: the JSON library stores it as a float, not an integer.
    if (!v.is_number_integer()) return got(v);
    const auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max() ||
        !inLimits(static_cast<double>(i), lim))
        return got(v);
    out = static_cast<int>(i);
    return {};
}

std::string setBool(bool& out, const nlohmann::json& v) {
    if (!v.is_boolean()) return got(v);
    out = v.get<bool>();
    return {};
}

std::string setString(std::string& out, const nlohmann::json& v) {
    if (!v.is_string()) return got(v);
    out = v.get<std::string>();
    return {};
}

std::string setVec2(Vec2& out, const nlohmann::json& v, Limits lim) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return got(v);
    // Read into locals, so a good x with a bad y does not leave out half written.
    float x = 0, y = 0;
    if (!setFloat(x, v[0], lim).empty() || !setFloat(y, v[1], lim).empty()) return got(v);
    out = {x, y};
    return {};
}

std::string setVec2List(std::vector<Vec2>& out, const nlohmann::json& v, Limits lim) {
    if (!v.is_array()) return got(v);
    std::vector<Vec2> pts;
    for (const auto& p : v) {
        Vec2 q;
        if (!setVec2(q, p, lim).empty()) return got(v);
        pts.push_back(q);
    }
    out = std::move(pts);
    return {};
}

std::string setSprite(Sprite& out, const nlohmann::json& v) {
    if (!v.is_string()) return got(v);
    // A sprite id names a file in the sprites folder: a plain name only.
    if (const auto& id = v.get_ref<const std::string&>(); !id.empty() && !isPlainName(id)) return got(v);
    out.id = v.get<std::string>();
    return {};
}

std::string setPrefab(Prefab& out, const nlohmann::json& v, const FieldContext& ctx) {
    if (!v.is_string()) return got(v);
    const auto name = v.get<std::string>();
    // With no templateExists callback set, any string is accepted.
    if (ctx.templateExists && !ctx.templateExists(name)) return "no template named \"" + name + "\"";
    out.name = name;
    return {};
}

std::string setAudioSources(std::vector<AudioSource*>& out, Component& self, const nlohmann::json& v) {
    if (!v.is_array()) return got(v);
    // Indices count the object's audio sources in the order they were added, and only those
    // present now. With two sources, [1, 0] picks both in reverse, while [2] or [-1] is refused.
    const auto sources = self.gameObject().getComponents<AudioSource>();
    std::vector<AudioSource*> picked;
    for (const auto& i : v) {
        if (!i.is_number_unsigned() || i.get<std::size_t>() >= sources.size())
            return got(v) + " (the object has " + std::to_string(sources.size()) + " audio sources)";
        picked.push_back(sources[i.get<std::size_t>()]);
    }
    out = std::move(picked);
    return {};
}

}  // namespace detail
}  // namespace engine
