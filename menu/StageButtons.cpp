/*
 * Registers the stage buttons by expanding 0 to kLastStage - 1 at compile time, each index plus
 * one being the stage, so the classes are instantiated and named without a list kept by hand.
 */
#include "menu/StageButtons.h"

#include <string>
#include <utility>

namespace game {

namespace {

template <int N>
void registerStageButton(engine::Registry& r) {
    using T = ToStage<N>;
    auto t = addPressButton<T, &T::ButtonDown, &T::ButtonExit, &T::ButtonUp>(r, "ToStage" + std::to_string(N));
    if constexpr (T::lockable) t.field("BaseOff", &T::BaseOff);
}

template <int... I>
void registerAll(engine::Registry& r, std::integer_sequence<int, I...>) {
    (registerStageButton<I + 1>(r), ...);
}

}  // namespace

void registerStageButtons(engine::Registry& r) { registerAll(r, std::make_integer_sequence<int, kLastStage>{}); }

}  // namespace game
