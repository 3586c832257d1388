#pragma once
// The table of component types that scene files may name: the engine's own
// and the game's behaviours. Each type lists the fields a scene may set and
// the methods that pointer bindings and delayed calls may name.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Component.h"
#include "platform/math/Vec.h"

namespace engine {

class AudioSource;

// A sprite reference: the id of an image in the game's sprite set. Empty
// means no sprite.
struct Sprite {
    std::string id;
    bool operator==(const Sprite&) const = default;
};

// A reference to a template object ("prefab") by name, spawned at run time.
struct Prefab {
    std::string name;
    bool operator==(const Prefab&) const = default;
};

// Allowed range of a numeric field, inclusive.
struct Limits {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
};

// Everything a field setter may need while a scene is being built.
struct FieldContext {
    // Returns true when a template of this name exists.
    std::function<bool(std::string_view)> templateExists;
};

using MethodFn = void (*)(Behaviour*);
using StaticFn = void (*)();

// Calls a method without arguments of T on a behaviour that is a T: what a
// type's table holds for the method, and what a caller that knows the
// method passes for a delayed call, with no name to look up.
template <class T, auto Method>
void callMethod(Behaviour* b) {
    (static_cast<T*>(b)->*Method)();
}

struct FieldSpec {
    std::string name;
    std::string expected;  // what the value must be, for error messages
    // Sets the field from JSON; returns "" or what was wrong with the value.
    std::function<std::string(Component&, const nlohmann::json&, const FieldContext&)> set;
};

struct TypeInfo {
    std::string name;
    bool behaviour = false;
    std::uint32_t hooks = 0;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldSpec> fields;
    // A few a type, looked up by name at every delayed call by name: a
    // list, each name's length compared before its letters.
    struct NamedMethod {
        std::string name;
        MethodFn fn;
    };
    std::vector<NamedMethod> methods;
    std::map<std::string, StaticFn, std::less<>> staticMethods;

    const FieldSpec* field(std::string_view n) const;
    MethodFn method(std::string_view n) const;
    StaticFn staticMethod(std::string_view n) const;
    bool hasHandler(std::string_view n) const { return method(n) || staticMethod(n); }
};

namespace detail {
std::string setFloat(float& out, const nlohmann::json& v, Limits lim);
std::string setInt(int& out, const nlohmann::json& v, Limits lim);
std::string setBool(bool& out, const nlohmann::json& v);
std::string setString(std::string& out, const nlohmann::json& v);
std::string setVec2(Vec2& out, const nlohmann::json& v, Limits lim);
std::string setSprite(Sprite& out, const nlohmann::json& v);
std::string setPrefab(Prefab& out, const nlohmann::json& v, const FieldContext& ctx);
std::string setAudioSources(std::vector<AudioSource*>& out, Component& self, const nlohmann::json& v);
std::string setVec2List(std::vector<Vec2>& out, const nlohmann::json& v, Limits lim);

template <class M> constexpr const char* expectedText(Limits) {
    if constexpr (std::is_same_v<M, float>) return "a number";
    else if constexpr (std::is_same_v<M, int>) return "an integer";
    else if constexpr (std::is_same_v<M, bool>) return "true or false";
    else if constexpr (std::is_same_v<M, std::string>) return "a string";
    else if constexpr (std::is_same_v<M, Vec2>) return "an array [x, y] of two numbers";
    else if constexpr (std::is_same_v<M, Sprite>) return "a sprite id (1 to 64 letters, digits, _ or -; \"\" for none)";
    else if constexpr (std::is_same_v<M, Prefab>) return "the name of a template";
    else if constexpr (std::is_same_v<M, std::vector<Vec2>>) return "an array of [x, y] points";
    else return "a list of indices of the object's audio sources";
}
}  // namespace detail

template <class T>
std::uint32_t hooksOf() {
    std::uint32_t h = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        using B = Behaviour;
        if constexpr (!std::is_same_v<decltype(&T::awake), decltype(&B::awake)>) h |= kHookAwake;
        if constexpr (!std::is_same_v<decltype(&T::start), decltype(&B::start)>) h |= kHookStart;
        if constexpr (!std::is_same_v<decltype(&T::update), decltype(&B::update)>) h |= kHookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), decltype(&B::fixedUpdate)>) h |= kHookFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::onGui), decltype(&B::onGui)>) h |= kHookGui;
        if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), decltype(&B::onTriggerEnter)>) h |= kHookTriggerEnter;
        if constexpr (!std::is_same_v<decltype(&T::onTriggerExit), decltype(&B::onTriggerExit)>) h |= kHookTriggerExit;
        if constexpr (!std::is_same_v<decltype(&T::onCollisionEnter), decltype(&B::onCollisionEnter)>) h |= kHookCollisionEnter;
    }
    return h;
}

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

    // A field that scenes may set. Numeric fields may carry limits.
    // The member may belong to a base class of T.
    template <class M, class Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& field(std::string name, M Owner::*member, Limits lim = {}) {
        FieldSpec spec;
        spec.name = std::move(name);
        spec.expected = detail::expectedText<M>(lim);
        if (lim.min != Limits{}.min || lim.max != Limits{}.max)
            spec.expected += " in [" + num(lim.min) + ", " + num(lim.max) + "]";
        spec.set = [member, lim](Component& c, const nlohmann::json& v, const FieldContext& ctx) -> std::string {
            M& out = static_cast<Owner&>(static_cast<T&>(c)).*member;
            (void)lim;  // only numeric kinds have limits
            if constexpr (std::is_same_v<M, float>) return detail::setFloat(out, v, lim);
            else if constexpr (std::is_same_v<M, int>) return detail::setInt(out, v, lim);
            else if constexpr (std::is_same_v<M, bool>) return detail::setBool(out, v);
            else if constexpr (std::is_same_v<M, std::string>) return detail::setString(out, v);
            else if constexpr (std::is_same_v<M, Vec2>) return detail::setVec2(out, v, lim);
            else if constexpr (std::is_same_v<M, Sprite>) return detail::setSprite(out, v);
            else if constexpr (std::is_same_v<M, Prefab>) return detail::setPrefab(out, v, ctx);
            else if constexpr (std::is_same_v<M, std::vector<Vec2>>) return detail::setVec2List(out, v, lim);
            else {
                static_assert(std::is_same_v<M, std::vector<AudioSource*>>, "unsupported field type");
                return detail::setAudioSources(out, c, v);
            }
        };
        info_->fields.push_back(std::move(spec));
        return *this;
    }

    // A public method without arguments that bindings and delayed calls name.
    template <auto Method>
    TypeBuilder& method(std::string name) {
        const MethodFn fn = &callMethod<T, Method>;
        for (auto& m : info_->methods)
            if (m.name == name) {
                m.fn = fn;
                return *this;
            }
        info_->methods.push_back({std::move(name), fn});
        return *this;
    }

    // A handler that uses only static state: callable whatever object it is
    // bound on.
    TypeBuilder& staticMethod(std::string name, StaticFn fn) {
        info_->staticMethods[std::move(name)] = fn;
        return *this;
    }

private:
    static std::string num(double d);
    TypeInfo* info_;
};

template <class T>
std::string TypeBuilder<T>::num(double d) {
    if (d == Limits{}.min) return "-inf";
    if (d == Limits{}.max) return "inf";
    std::string s = std::to_string(d);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

class Registry {
public:
    template <class T>
    TypeBuilder<T> add(std::string name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->behaviour = std::is_base_of_v<Behaviour, T>;
        info->hooks = hooksOf<T>();
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        TypeInfo& ref = *info;
        types_[std::move(name)] = std::move(info);
        return TypeBuilder<T>(ref);
    }

    const TypeInfo* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
};

}  // namespace engine
