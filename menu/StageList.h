#pragma once
// The scrolling stage list "MenuSet" and its two arrow buttons.
#include "platform/engine/Component.h"
#include "platform/math/Vec.h"

namespace game {

inline constexpr float kStageListTop = 5.5f;                 // highest y of the list, world units
inline constexpr float kStageListBottom = 0.0f;              // lowest y of the list, world units
inline constexpr engine::Vec2 kCursorLTarget{0.0f, -1.0f};   // where the left arrow puts the list
inline constexpr engine::Vec2 kCursorRTarget{-8.0f, -1.0f};  // where the right arrow puts the list

// Follows the vertical drag one to one between the two limits.
class MenuSetScript final : public engine::Behaviour {
public:
    void update() override;

private:
    engine::Vec2 mouseUpPos{};  // the list's rest position, recorded while the pointer is up
};

class CursorL final : public engine::Behaviour {
public:
    void CursorLButtonDown();
    void CursorLButtonExit();
    void CursorLButtonUp();

private:
    bool cursorLButtonDown = false;
};

class CursorR final : public engine::Behaviour {
public:
    void CursorRButtonDown();
    void CursorRButtonExit();
    void CursorRButtonUp();

private:
    bool cursorRButtonDown = false;
};

}  // namespace game
