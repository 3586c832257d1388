#pragma once
// The captions: sprites that carry text, one sprite per language, put in
// place on start by the localised sprite rule. They differ only in their
// names, which are the scenes' names for the class and its two fields.
// After the 13 captions of the stages and the title come the words drawn
// on the goal, on the result cards and on the pause card, then the captions
// of the teaching stages for the families the first 13 do not explain.
#include <array>
#include <cstddef>

#include "menu/LocalisedSprite.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"

namespace game {

struct CaptionNames {
    const char* behaviour;
    const char* japanese;  // field of the Japanese sprite
    const char* english;   // field of the English sprite: the same name followed by E
};

inline constexpr std::array<CaptionNames, 23> kCaptions{{
    {"TextBearScript", "TextBear", "TextBearE"},
    {"TextCatScript", "TextCat", "TextCatE"},
    {"TextCome1Script", "TextCome1", "TextCome1E"},
    {"TextCome3Script", "TextCome3", "TextCome3E"},
    {"TextGreenScript", "TextGreen", "TextGreenE"},
    {"TextNiceScript", "TextNice", "TextNiceE"},
    {"TextPanel1Script", "TextPanel1", "TextPanel1E"},
    {"TextPanel2Script", "TextPanel2", "TextPanel2E"},
    {"TextPenguinScript", "TextPenguin", "TextPenguinE"},
    {"TextThanksScript", "TextThanks", "TextThanksE"},
    {"TextThanksSpScript", "TextThanksSp", "TextThanksSpE"},
    {"TextTimingScript", "TextTiming", "TextTimingE"},
    {"TextTitleScript", "Title", "TitleE"},
    {"TextComeOnScript", "TextComeOn", "TextComeOnE"},
    {"TextClearScript", "TextClear", "TextClearE"},
    {"TextMissScript", "TextMiss", "TextMissE"},
    {"TextPauseScript", "TextPause", "TextPauseE"},
    {"TextEnemyScript", "TextEnemy", "TextEnemyE"},
    {"TextHoleScript", "TextHole", "TextHoleE"},
    {"TextBumperScript", "TextBumper", "TextBumperE"},
    {"TextMoverScript", "TextMover", "TextMoverE"},
    {"TextRotatorScript", "TextRotator", "TextRotatorE"},
    {"TextLauncherScript", "TextLauncher", "TextLauncherE"},
}};

template <std::size_t I>
class Caption final : public engine::Behaviour {
public:
    static constexpr const CaptionNames& names = kCaptions[I];

    engine::Sprite japanese;  // the scenes call it names.japanese
    engine::Sprite english;   // the scenes call it names.english

    void start() override { applyLocalisedSprite(gameObject(), japanese, english); }
};

using TextBearScript = Caption<0>;
using TextCatScript = Caption<1>;
using TextCome1Script = Caption<2>;
using TextCome3Script = Caption<3>;
using TextGreenScript = Caption<4>;
using TextNiceScript = Caption<5>;
using TextPanel1Script = Caption<6>;
using TextPanel2Script = Caption<7>;
using TextPenguinScript = Caption<8>;
using TextThanksScript = Caption<9>;
using TextThanksSpScript = Caption<10>;
using TextTimingScript = Caption<11>;
using TextTitleScript = Caption<12>;
using TextComeOnScript = Caption<13>;
using TextClearScript = Caption<14>;
using TextMissScript = Caption<15>;
using TextPauseScript = Caption<16>;
using TextEnemyScript = Caption<17>;
using TextHoleScript = Caption<18>;
using TextBumperScript = Caption<19>;
using TextMoverScript = Caption<20>;
using TextRotatorScript = Caption<21>;
using TextLauncherScript = Caption<22>;

void registerCaptions(engine::Registry& registry);

}  // namespace game
