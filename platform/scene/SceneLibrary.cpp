/*
 * Turns scene and template JSON into checked object descriptions. Text is parsed under size and
 * depth limits, then expand() merges templates into each object and its children, and describe()
 * checks the members and looks up the component types. What expansion produces is counted in
 * budget_, which is shared state: parse() and templateObject() clear it, and templateJson() sets
 * it aside while it expands a template. Finished scenes and templates are kept by name, so each is
 * read once, and a failed check throws a SceneError that names the place.
 */
#include "platform/scene/SceneLibrary.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/engine/Names.h"
#include "platform/engine/Registry.h"

namespace engine {

using nlohmann::json;

namespace {

constexpr int kMaxTemplateDepth = 8;
// Deeper JSON than any scene needs is refused while parsing: everything
// after the parser walks the tree recursively.
constexpr int kMaxJsonDepth = 64;
// Places in messages are cut to about this many characters.
constexpr std::size_t kMaxPlaceLength = 300;

bool plainName(std::string_view n) { return isPlainName(n); }

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string shortDump(const json& v) {
    std::string s = v.dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// Cuts at a character boundary of UTF-8 text.
std::size_t charBoundary(std::string_view s, std::size_t at) {
    while (at > 0 && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
    return at;
}

// A place one step further down; long places keep their start and end.
std::string place(const std::string& parent, const std::string& step) {
    // With the limit at 300, a longer place keeps about its first 100 and last 150 bytes. The
    // result is the parent of the next step, so places stay bounded however deep the tree goes.
    std::string p = parent + step;
    if (p.size() <= kMaxPlaceLength) return p;
    const std::size_t head = charBoundary(p, kMaxPlaceLength / 3);
    const std::size_t tail = charBoundary(p, p.size() - kMaxPlaceLength / 2);
    return p.substr(0, head) + " ... " + p.substr(tail);
}

// Never returns, so the code after a failed check may rely on what was checked.
[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw SceneError(escapeControls(path + ": " + what));
}

// The result is written only after every element has passed, so a false return leaves it as it
// was. Two numbers give z = 0, which a caller wanting another default must replace.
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

// Builds the document from the parser's events in one pass, refusing as
// they come: nesting deeper than kMaxJsonDepth, strings longer than
// kMaxSceneStringLength and a key given twice in one object (the parser
// would keep the last one silently).
class LimitedBuilder {
public:
    // Holds only part of the document when parsing was refused; parseLimited() hands it out on
    // success alone.
    json root;
    std::string error;  // why the text was refused, with its place

    // Returning false from an event stops the parser. put() gives a pointer into the tree and
    // never null, so plain values let it go on.
    bool null() { return put(json(nullptr)) != nullptr; }
    bool boolean(bool v) { return put(json(v)) != nullptr; }
    bool number_integer(json::number_integer_t v) { return put(json(v)) != nullptr; }
    bool number_unsigned(json::number_unsigned_t v) { return put(json(v)) != nullptr; }
    bool number_float(json::number_float_t v, const json::string_t&) { return put(json(v)) != nullptr; }
    bool string(json::string_t& v) {
        if (v.size() > kMaxSceneStringLength)
            return refuseAt(childPlace(), "a string longer than " + std::to_string(kMaxSceneStringLength) + " bytes");
        return put(json(std::move(v))) != nullptr;
    }
    bool binary(json::binary_t&) { return refuse("binary data"); }
    bool start_object(std::size_t) { return open(json::object()); }
    bool key(json::string_t& k) {
        if (k.size() > kMaxSceneStringLength) return refuse("a key longer than " + std::to_string(kMaxSceneStringLength) + " bytes");
        Level& l = stack_.back();
        // A member is stored as soon as its value begins, so by the time the next key arrives
        // every earlier one is in the object and a repeat is found.
        if (l.value->contains(k)) return refuse("key " + inQuotes(k) + " given twice");
        l.key = std::move(k);
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) {
        if (error.empty()) error = "not valid JSON (byte " + std::to_string(byte) + "): " + e.what();
        return false;
    }

private:
    // An object or array still open. The value points into root's tree, the key is overwritten at
    // each member, and the place is stored whole so that a message needs no walk up the stack.
    struct Level {
        json* value;
        std::string key;  // of the member being read, in an object
        std::string place;
    };

    bool refuse(const std::string& what) { return refuseAt(stack_.empty() ? std::string() : stack_.back().place, what); }
    bool refuseAt(const std::string& where, const std::string& what) {
        error = (where.empty() ? std::string() : where + ": ") + what;
        return false;
    }
    // Where the next value will go: under the current key in an object, at the current size in an
    // array. Inside "objects[2]" with the key "name" it gives "objects[2].name"; at the top the
    // place is empty, so no dot is put before the key.
    std::string childPlace() const {
        if (stack_.empty()) return {};
        const Level& l = stack_.back();
        if (l.value->is_object()) return place(l.place, (l.place.empty() ? "" : ".") + l.key);
        return place(l.place, "[" + std::to_string(l.value->size()) + "]");
    }
    // Stores a value where the parser stands: as the root when nothing is open, under the current
    // key, or at the end of the array. The pointer returned is what open() keeps on the stack.
    json* put(json&& v) {
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        Level& l = stack_.back();
        if (l.value->is_object()) {
            json& slot = (*l.value)[l.key];
            slot = std::move(v);
            return &slot;
        }
        l.value->push_back(std::move(v));
        return &l.value->back();
    }
    bool open(json&& v) {
        // Counts the containers already open, so the 64th still opens and the 65th is refused.
        if (stack_.size() >= static_cast<std::size_t>(kMaxJsonDepth))
            return refuse("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        // Must be taken before put(): afterwards the parent array has grown, and its size would
        // name the next element instead of this one.
        std::string where = childPlace();
        // The open container stays the last element of its parent until it
        // closes, so the pointers on the stack stay valid.
        json* p = put(std::move(v));
        stack_.push_back({p, {}, std::move(where)});
        return true;
    }

    std::vector<Level> stack_;
};

// Parses JSON text within the limits; throws SceneError naming the label.
json parseLimited(std::string_view text, const std::string& label) {
    LimitedBuilder builder;
    bool ok = false;
    // A refusal comes back as false with its reason in the builder; an exception from the library
    // is turned into the same SceneError, so callers have one kind of failure to handle.
    try {
        ok = json::sax_parse(text, &builder);
    } catch (const json::exception& e) {
        fail(label, std::string("not valid JSON: ") + e.what());
    }
    if (!ok) fail(label, builder.error.empty() ? "not valid JSON" : builder.error);
    return std::move(builder.root);
}

// Reads a scene or template file whole, refusing what is not a regular
// file or is larger than any scene needs before reading it.
std::string readSceneText(const std::filesystem::path& file, const std::string& label) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::is_regular_file(status)) fail(label, "cannot be read (not a regular file)");
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) fail(label, "cannot be read: " + ec.message());
    if (size > kMaxSceneFileBytes)
        fail(label, "larger than " + std::to_string(kMaxSceneFileBytes) + " bytes (" + std::to_string(size) + ")");
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(label, "cannot be read");
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // Cut to what was really read: a file that shrank after its size was taken would otherwise end
    // in zero bytes. One that grew is read only up to the size that was checked.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// The JSON values an object holds itself (its children not included), a
// string counting one for every 64 bytes besides: the weight of one object
// against kMaxSceneValues.
std::size_t ownValues(const json& v, bool top = true) {
    // A member costs one for its key and one or more for its value, so {"name": "Ball", "layer":
    // 2} weighs 1 + 2 + 2 = 5, and a string of 130 bytes weighs 1 + 2 = 3. Only the object's own
    // "children" is left out, because expand() weighs each child when it gets there; a member of
    // that name further inside still counts.
    std::size_t n = 1;
    if (v.is_string()) return n + v.get_ref<const std::string&>().size() / 64;
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it)
            if (!(top && it.key() == "children")) n += 1 + it.key().size() / 64 + ownValues(*it, false);
    } else if (v.is_array()) {
        for (const auto& e : v) n += ownValues(e, false);
    }
    return n;
}

// Folds an override into a template object: components match by type when
// the template has exactly one of that type ("remove": true drops it),
// children match by name, every other member replaces.
json merge(const json& base, const json& over) {
    // Works on a copy, since the base may be the cached template that other objects use too.
    json out = base;
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& key = it.key();
        // Dropped so that the merged object has no template left to apply when it is walked again.
        if (key == "template") continue;
        if (key == "components" && it->is_array() && out.contains("components") && out["components"].is_array()) {
            json& list = out["components"];
            for (const auto& c : *it) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    list.push_back(c);  // reported as malformed when described
                    continue;
                }
                const std::string type = c["type"].get<std::string>();
                // Drops every component of the type, and does nothing if there is none. Entries
                // apply in order, so a removal followed by an entry of the same type replaces the
                // component whole: A and B, with A removed and then given again, become B and the
                // new A.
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
                // Each given field replaces the template's value whole, and the others stay. With
                // none or several of the type it is not clear which is meant, so the entry is
                // added: two in the template and one in the override make three.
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
                // An entry with a template of its own is a new child, not an override, even if the
                // name matches; it is appended as it stands, and expand() applies its template
                // later. Among children of the same name the last one is changed.
                if (c.is_object() && c.contains("name") && c["name"].is_string() && !c.contains("template"))
                    for (auto& e : list)
                        if (stringMember(e, "name") == c["name"].get<std::string>()) match = &e;
                if (match) *match = merge(*match, c);
                else list.push_back(c);
            }
            continue;
        }
        // Arrays such as a position are replaced, not mixed element by element. A list also lands
        // here when the template has none or one side is not an array; describe() then reports a
        // wrong type.
        out[key] = *it;
    }
    return out;
}

}  // namespace

// Accepts any JSON value at the top; templateJson() tests for an object itself.
json readJsonFile(const std::filesystem::path& file) {
    const std::string label = file.string();
    return parseLimited(readSceneText(file, label), label);
}

SceneLibrary::SceneLibrary(const Registry& registry, std::filesystem::path dir,
                           std::vector<std::filesystem::path> extraDirs)
    : registry_(registry), dir_(std::move(dir)), extraDirs_(std::move(extraDirs)) {}

// The main folder comes first, then the extra ones in their order, so the first that has the file
// wins. The result is empty when none has it; errors while looking count as not found instead of
// being thrown.
std::filesystem::path SceneLibrary::locate(const std::filesystem::path& relative) const {
    std::error_code ec;
    if (std::filesystem::is_regular_file(dir_ / relative, ec)) return dir_ / relative;
    for (const auto& d : extraDirs_)
        if (std::filesystem::is_regular_file(d / relative, ec)) return d / relative;
    return {};
}

bool SceneLibrary::hasScene(std::string_view name) const {
    // The name is tested before a path is built from it, and one that is not plain is answered
    // with false rather than an error.
    return plainName(name) && !locate(std::string(name) + ".json").empty();
}

bool SceneLibrary::hasTemplate(std::string_view name) const {
    return plainName(name) && !locate(std::filesystem::path("templates") / (std::string(name) + ".json")).empty();
}

// A folder that cannot be opened gives an empty list. The names are sorted because a directory is
// walked in no fixed order.
static std::vector<std::string> jsonStems(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Lists the main folder only, although scene() also finds files in the extra ones.
std::vector<std::string> SceneLibrary::sceneNames() const { return jsonStems(dir_); }
std::vector<std::string> SceneLibrary::templateNames() const { return jsonStems(dir_ / "templates"); }

const json& SceneLibrary::templateJson(std::string_view name, int depth) {
    // A template enters this cache only once it is fully expanded, so one that uses itself is not
    // found here and recurses until the depth check stops it.
    if (auto it = templateJson_.find(name); it != templateJson_.end()) return it->second;
    const std::string label = "templates/" + std::string(name) + ".json";
    if (!plainName(name) || !hasTemplate(name)) fail("template", "no template named " + inQuotes(name));
    // A template used by a scene has depth 0 and each one it builds on has one more, so depths 0
    // to 8 load and the tenth in an uncached chain fails.
    if (depth > kMaxTemplateDepth) fail(label, "templates nest too deep (a template uses itself?)");
    json j = readJsonFile(locate(std::filesystem::path("templates") / (std::string(name) + ".json")));
    if (!j.is_object()) fail(label, "expected an object description");
    // A template is held to the limits on its own; where it is used, its
    // objects count again towards the scene that uses it.
    const Budget outer = budget_;
    // Should expand() throw, the outer counts are not put back; parse() and templateObject() start
    // from zero anyway before they count.
    budget_ = {};
    json expanded = expand(std::move(j), label, depth + 1, 0);
    budget_ = outer;
    return templateJson_.emplace(std::string(name), std::move(expanded)).first->second;
}

// The depth counts templates within templates, the level objects within objects; a child keeps its
// parent's depth and goes one level down. A template is first expanded from level 0 by itself,
// then walked again as part of the object using it, so the nesting of the whole is checked too.
json SceneLibrary::expand(json object, const std::string& path, int depth, int level) {
    if (!object.is_object()) fail(path, "expected an object, got " + shortDump(object));
    if (level >= kMaxObjectDepth)
        fail(path, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels (templates included)");
    if (const auto t = object.find("template"); t != object.end()) {
        if (!t->is_string()) fail(path, "field \"template\": expected a template name");
        const std::string name = t->get<std::string>();
        if (!hasTemplate(name)) fail(path, "field \"template\": no template named " + inQuotes(name));
        try {
            // The template is the base, so the object's own members win. The children may now be a
            // mix of expanded ones and ones that still name a template, which the loop below
            // expands.
            object = merge(templateJson(name, depth), object);
        } catch (const SceneError& e) {
            // Name the scene's own place too, not just the template's.
            throw SceneError(escapeControls(path + ": in template " + inQuotes(name) + ": ") + e.what());
        }
    }
    // Counted after the merge, so that what a template brings in is included: one with three
    // children, used twice, adds eight objects.
    if (++budget_.objects > kMaxSceneObjects)
        fail(path, "the scene makes more than " + std::to_string(kMaxSceneObjects) + " objects (templates included)");
    budget_.values += ownValues(object);
    if (budget_.values > kMaxSceneValues)
        fail(path, "the scene holds more than " + std::to_string(kMaxSceneValues) +
                       " values (templates included; a string counts one per 64 bytes besides)");
    if (const auto kids = object.find("children"); kids != object.end() && kids->is_array()) {
        std::size_t i = 0;
        for (auto& c : *kids) {
            // The index in the place is that of the merged list, where a template's children come
            // before the added ones, so it can differ from the index in the scene file.
            c = expand(std::move(c), place(path, " > children[" + std::to_string(i) + "]"), depth, level + 1);
            ++i;
        }
    }
    return object;
}

// Expects an object that expand() has been through. Members that are missing keep the defaults of
// ObjectDesc, while unknown ones are refused, so a misspelt member is reported instead of being
// ignored.
ObjectDesc SceneLibrary::describe(const json& o, const std::string& where) {
    ObjectDesc d;
    // Read ahead of the loop because JSON members are walked in sorted order: "children" and
    // "components" come before "name", and their messages should already carry it. A name of the
    // wrong type counts as empty here and is reported in the loop.
    const std::string name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "";
    if (name.size() > kMaxObjectNameLength)
        fail(where, "field \"name\": expected at most " + std::to_string(kMaxObjectNameLength) + " bytes, got " +
                        std::to_string(name.size()));
    const std::string path = place(where, name.empty() ? "" : " " + inQuotes(name));
    d.path = path;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string& k = it.key();
        const json& v = *it;
        // Throws by way of fail(), so each read after a call to it sees only a value that passed
        // its test.
        auto bad = [&](const char* expected) { fail(path, "field " + inQuotes(k) + ": expected " + expected + ", got " + shortDump(v)); };
        if (k == "name") {
            if (!v.is_string()) bad("a string");
            d.name = v.get<std::string>();
        } else if (k == "tag") {
            if (!v.is_string() || v.get_ref<const std::string&>().size() > kMaxObjectNameLength)
                bad(("a string of at most " + std::to_string(kMaxObjectNameLength) + " bytes").c_str());
            d.tag = v.get<std::string>();
        } else if (k == "layer") {
            // An unsigned value too large for the signed type, such as 9223372036854775808, turns
            // negative here and is refused by the same test.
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
            // readVec3() fills a missing z with 0, which would flatten the object; a scale needs
            // 1.
            if (v.size() == 2) d.scale.z = 1.0f;
        } else if (k == "components") {
            if (!v.is_array()) bad("an array of components");
            std::size_t i = 0;
            for (const auto& c : v) {
                const std::string cpath = place(path, " > components[" + std::to_string(i++) + "]");
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    fail(cpath, "expected an object with a \"type\", got " + shortDump(c));
                const std::string type = c["type"].get<std::string>();
                ComponentDesc cd;
                cd.type = registry_.find(type);
                if (!cd.type) fail(cpath, "unknown component " + inQuotes(type));
                cd.path = cpath + " " + type;
                cd.fields = json::object();
                for (auto f = c.begin(); f != c.end(); ++f) {
                    if (f.key() == "type" || f.key() == "comment") continue;
                    // Only the field's name is checked here; its value is passed on as it is.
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
            d.children.reserve(v.size());
            // This recursion is bounded, since expand() has already held the nesting to
            // kMaxObjectDepth.
            for (const auto& c : v) d.children.push_back(describe(c, place(path, " > children[" + std::to_string(i++) + "]")));
        } else if (k == "template" || k == "comment") {
            // consumed by expand / free text
        } else {
            fail(path, "unknown field " + inQuotes(k));
        }
    }
    // Tested last and on the result, so a missing name and an empty one fail alike, whether it
    // came from the object or its template.
    if (d.name.empty()) fail(path, "field \"name\": expected a non-empty string");
    return d;
}

SceneDesc SceneLibrary::parse(std::string_view text, const std::string& label, std::string name) {
    // Checked here as well as in readSceneText(), because the text need not have come from a file.
    if (text.size() > kMaxSceneFileBytes)
        fail(label, "larger than " + std::to_string(kMaxSceneFileBytes) + " bytes (" + std::to_string(text.size()) + ")");
    json j = parseLimited(text, label);
    // Cleared once per scene and not per object, so the limits apply to all its objects together.
    budget_ = {};
    if (!j.is_object()) fail(label, "expected an object with \"objects\"");
    SceneDesc s;
    s.name = std::move(name);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "objects") {
            if (!it->is_array()) fail(label, "field \"objects\": expected an array of objects");
            std::size_t i = 0;
            s.objects.reserve(it->size());
            for (auto& o : *it) {
                const std::string path = label + ": objects[" + std::to_string(i++) + "]";
                // The element is moved out to avoid copying its tree, so the parsed document must
                // not be read for objects after this.
                s.objects.push_back(describe(expand(std::move(o), path, 0, 0), path));
            }
        } else if (k == "shot") {
            const json& v = *it;
            const std::string path = label + ": shot";
            if (!v.is_object()) fail(path, "expected {\"drag\": [x, y], \"at\": seconds}");
            ShotDesc shot;
            Vec3 d;
            // With z not allowed, exactly two numbers pass.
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
    // Only a missing key fails; an empty array makes a scene without objects.
    if (!j.contains("objects")) fail(label, "field \"objects\": missing");
    return s;
}

const SceneDesc& SceneLibrary::scene(std::string_view name) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return *it->second;
    if (!plainName(name)) fail("scene name " + inQuotes(name), "expected letters, digits, _ or - (1 to 64)");
    const auto file = locate(std::string(name) + ".json");
    // Messages show just the last folder and the file, such as "scenes/one.json". When nothing was
    // found the main folder's name stands in, so the message still says where the scene was
    // expected.
    const std::string label =
        ((file.empty() ? dir_ : file.parent_path()).filename() / (std::string(name) + ".json")).string();
    if (file.empty()) fail(label, "no such scene");
    // A failure throws before anything is stored, so the next call for this name reads the file
    // again.
    auto desc = std::make_unique<SceneDesc>(parse(readSceneText(file, label), label, std::string(name)));
    desc->file = file;
    // Moving the pointer into the map leaves the description where it is, so the reference holds,
    // also while more scenes are added.
    const SceneDesc& ref = *desc;
    scenes_[std::string(name)] = std::move(desc);
    return ref;
}

const ObjectDesc& SceneLibrary::templateObject(std::string_view name) {
    if (auto it = templates_.find(name); it != templates_.end()) return *it->second;
    const std::string label = "templates/" + std::string(name) + ".json";
    budget_ = {};
    // Starts at depth 0, like a template used straight from a scene. Described by itself, the
    // template needs a name of its own, while one merged into a scene object may get its name
    // there.
    auto d = std::make_unique<ObjectDesc>(describe(templateJson(name, 0), label));
    const ObjectDesc& ref = *d;
    templates_[std::string(name)] = std::move(d);
    return ref;
}

}  // namespace engine
