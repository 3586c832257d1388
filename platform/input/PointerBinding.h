#pragma once
// Routes the pointer's press, drag, release and leave on an object to named
// handlers of a behaviour. A press goes to the topmost binding under the
// pointer and to every gesture surface, unless that binding is exclusive;
// drag, leave and release go to the bindings that took the press.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace engine {

class PointerBinding final : public Component {
public:
    // --- Scene settings.
    std::string behaviour;  // class name of the behaviour whose handlers are called
    std::string press;      // handler names; "" binds nothing
    std::string drag;
    std::string release;
    std::string leave;
    Vec2 size{1.0f, 1.0f};  // hit box, local units before scale, centred on offset
    Vec2 offset{};
    bool surface = false;   // receives every press anywhere on the screen
    bool exclusive = false; // a press it takes reaches no surface (a pause button is no shot)
    int order = 0;          // higher is on top when hit boxes overlap

    // Resolves and checks the handler names against the behaviour; "" when
    // all is well.
    std::string validate() override;
    bool hit(Vec2 world) const;
    // Calls the named handler; an empty name does nothing.
    void call(const std::string& handler);

private:
    Behaviour* target() const;
    const TypeInfo* targetType_ = nullptr;
};

}  // namespace engine
