#pragma once
// The survey's pictures: the clear-fraction chart of all stages (with the
// tolerance of each stage's best shot beside it) and one shot map a stage.
#include <string>
#include <vector>

#include "game/Fairness.h"
#include "game/Png.h"

namespace game {

Image clearFractionChart(const std::vector<StageFacts>& stages);

// Random shots by flight direction (across) and pull length (up), one panel
// a third of the release times, the reference shot marked; under them the
// stage's time windows.
Image shotMap(const StageFacts& stage);

// Writes clear_fraction.png and <stage>.png for every surveyed stage.
// Returns "" or what went wrong.
std::string writeFairnessPictures(const std::string& dir, const std::vector<StageFacts>& stages);

}  // namespace game
