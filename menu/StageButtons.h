#pragma once
// The stage select buttons ToStage1 to ToStage60: one class per stage,
// alike but for the stage number. Stage N opens once stage N - 1 has been
// cleared; stage 1 is always open and has no locked look.
#include "core/DirectorScript.h"
#include "menu/OverlayButtons.h"
#include "menu/PressButton.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

inline constexpr int kLastStage = 60;  // stages are 1 to 60; the ending scene is Stage61

template <int N>
class ToStage final : public engine::Behaviour {
    static_assert(N >= 1 && N <= kLastStage);

public:
    static constexpr int stage = N;
    static constexpr bool lockable = N >= 2;

    engine::Sprite BaseOff;  // the locked look; stage 1 has none

    // The look is decided once, when the menu starts (nothing for stage 1).
    void start() override {
        if constexpr (lockable) {
            if (DirectorScript::clearStage <= N - 2)
                gameObject().template getComponent<engine::SpriteRenderer>()->sprite = BaseOff;
        }
    }
    // A locked button ignores the press altogether.
    void ButtonDown() {
        if (open()) press::down(*this, toStageButtonDown);
    }
    void ButtonExit() { press::exit(*this, toStageButtonDown); }
    // No second lock test: a locked button never has its flag set.
    void ButtonUp() {
        if (!press::up(*this, toStageButtonDown)) return;
        DirectorScript::Button();
        DirectorScript::playStage = N;
        engine().loadScene(stageScene(DirectorScript::playStage));
    }

    static bool open() { return !lockable || DirectorScript::clearStage >= N - 1; }

private:
    bool toStageButtonDown = false;  // the press flag, toStage<N>ButtonDown
};

using ToStage1 = ToStage<1>;
using ToStage2 = ToStage<2>;
using ToStage3 = ToStage<3>;
using ToStage4 = ToStage<4>;
using ToStage5 = ToStage<5>;
using ToStage6 = ToStage<6>;
using ToStage7 = ToStage<7>;
using ToStage8 = ToStage<8>;
using ToStage9 = ToStage<9>;
using ToStage10 = ToStage<10>;
using ToStage11 = ToStage<11>;
using ToStage12 = ToStage<12>;
using ToStage13 = ToStage<13>;
using ToStage14 = ToStage<14>;
using ToStage15 = ToStage<15>;
using ToStage16 = ToStage<16>;
using ToStage17 = ToStage<17>;
using ToStage18 = ToStage<18>;
using ToStage19 = ToStage<19>;
using ToStage20 = ToStage<20>;
using ToStage21 = ToStage<21>;
using ToStage22 = ToStage<22>;
using ToStage23 = ToStage<23>;
using ToStage24 = ToStage<24>;
using ToStage25 = ToStage<25>;
using ToStage26 = ToStage<26>;
using ToStage27 = ToStage<27>;
using ToStage28 = ToStage<28>;
using ToStage29 = ToStage<29>;
using ToStage30 = ToStage<30>;
using ToStage31 = ToStage<31>;
using ToStage32 = ToStage<32>;
using ToStage33 = ToStage<33>;
using ToStage34 = ToStage<34>;
using ToStage35 = ToStage<35>;
using ToStage36 = ToStage<36>;
using ToStage37 = ToStage<37>;
using ToStage38 = ToStage<38>;
using ToStage39 = ToStage<39>;
using ToStage40 = ToStage<40>;
using ToStage41 = ToStage<41>;
using ToStage42 = ToStage<42>;
using ToStage43 = ToStage<43>;
using ToStage44 = ToStage<44>;
using ToStage45 = ToStage<45>;
using ToStage46 = ToStage<46>;
using ToStage47 = ToStage<47>;
using ToStage48 = ToStage<48>;
using ToStage49 = ToStage<49>;
using ToStage50 = ToStage<50>;
using ToStage51 = ToStage<51>;
using ToStage52 = ToStage<52>;
using ToStage53 = ToStage<53>;
using ToStage54 = ToStage<54>;
using ToStage55 = ToStage<55>;
using ToStage56 = ToStage<56>;
using ToStage57 = ToStage<57>;
using ToStage58 = ToStage<58>;
using ToStage59 = ToStage<59>;
using ToStage60 = ToStage<60>;

// Registers ToStage1 to ToStage60 with their handlers (ToStage7ButtonDown, ...).
void registerStageButtons(engine::Registry& registry);

}  // namespace game
