/*
 * Plays chosen shots against stages and turns the outcomes into fractions, tables and pictures. A
 * survey lays the grid's shots out in one flat list, has them played in batches by worker
 * processes, and cuts the flat results back into one table per stage. Each table is then
 * summarised, and the writer draws and saves the summaries. The layout order is shared by the code
 * that lists the shots, the code that reads the results and SurveyGrid::index, so a change to one
 * must be made to the others. Failures come back as text, with an empty string for success.
 */
#include "game/Checker.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/DirectorScript.h"
#include "game/Game.h"
#include "game/Png.h"
#include "game/ShotPool.h"
#include "platform/scene/SceneLibrary.h"

namespace game {

// Failures end up in the error field instead of being thrown: a scene that can't be loaded, a
// scene without a shot, and a simulation that reports an error.
ReferenceCheck checkReference(const std::string& stage, const SimulationOptions& opt) {
    ReferenceCheck c;
    c.stage = stage;
    try {
        engine::SceneLibrary lib(registry(), opt.scenesDir);
        const engine::SceneDesc& desc = lib.scene(stage);
        if (!desc.shot) {
            c.error = desc.file.filename().string() + ": no reference \"shot\"";
            return c;
        }
        c.result = simulate(stage, Shot{desc.shot->drag, desc.shot->releaseAt}, opt);
        // Copied so that callers can tell a failed replay from a miss by looking at error alone.
        if (c.result.outcome == "error") c.error = c.result.error;
    } catch (const engine::SceneError& e) {
        c.error = e.what();
    }
    return c;
}

Shot SurveyGrid::shot(int d, int s, int t) const {
    // Divides by directions, not directions - 1, so the last direction stops one step short of a
    // full turn and doesn't repeat the first. With 64 directions, d = 16 is a quarter turn: the
    // flight goes straight up and the drag straight down.
    const double angle = 2.0 * std::numbers::pi * d / directions;
    // Both ends are included: with the default 16 strengths, s = 0 pulls 0.3, s = 5 about 1.07 and
    // s = 15 the full 2.6. A single strength uses maxPull, which also avoids dividing by zero.
    const float pull = strengths > 1 ? minPull + (maxPull - minPull) * static_cast<float>(s) / (strengths - 1) : maxPull;
    // The finger moves opposite to the flight.
    Shot shot;
    shot.drag = {static_cast<float>(-std::cos(angle)) * pull, static_cast<float>(-std::sin(angle)) * pull};
    shot.releaseAt = firstTime + timeStep * static_cast<float>(t);
    return shot;
}

// Rates a clearing shot by how many of its up to 8 neighbours at the same release time also clear.
// Ties keep the first shot found, in order of time, strength and direction. If nothing clears,
// easiest and hardest are left as they were, so s should come in with both empty.
void summarise(StageSurvey& s, const SurveyGrid& g) {
    std::size_t clears = 0;
    // Outside the possible counts of 0 to 8, so the first clearing shot takes both places even
    // with no clearing neighbour.
    int best = -1, worst = 99;
    for (int t = 0; t < g.times; ++t)
        for (int st = 0; st < g.strengths; ++st)
            for (int d = 0; d < g.directions; ++d) {
                if (!s.cleared[g.index(d, st, t)]) continue;
                ++clears;
                // Neighbours in direction (wrapping round) and strength.
                int n = 0;
                for (int dd = -1; dd <= 1; ++dd)
                    for (int ds = -1; ds <= 1; ++ds) {
                        if (dd == 0 && ds == 0) continue;
                        // Adding directions first keeps the remainder from going negative: with 64
                        // directions, the left neighbour of 0 is 63.
                        const int nd = (d + dd + g.directions) % g.directions, ns = st + ds;
                        // Strength has real ends and does not wrap, so a shot at the weakest or
                        // strongest pull has at most 5 neighbours.
                        if (ns < 0 || ns >= g.strengths) continue;
                        // Adds the stored values themselves, so cleared has to hold 0 or 1 and not
                        // raw outcome codes.
                        n += s.cleared[g.index(nd, ns, t)];
                    }
                if (n > best) {
                    best = n;
                    s.easiest = g.shot(d, st, t);
                }
                if (n < worst) {
                    worst = n;
                    s.hardest = g.shot(d, st, t);
                }
            }
    s.fraction = g.size() ? static_cast<double>(clears) / static_cast<double>(g.size()) : 0.0;
}

// Falls back to the hardware count when the affinity can't be read. That count may be 0 when
// unknown, hence the floor of 1.
int defaultWorkers() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::string survey(const std::vector<std::string>& stages, const SurveyGrid& g, int workers,
                   const SimulationOptions& opt, std::vector<StageSurvey>& out,
                   const std::function<void(std::size_t, std::size_t)>& progress) {
    if (g.directions <= 0 || g.strengths <= 0 || g.times <= 0) return "the survey grid has no shots";
    if (stages.empty()) return "no stages to survey";
    std::vector<StageRef> refs;
    std::vector<Shot> shots;
    std::vector<ShotBatch> batches;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        refs.push_back(stageRef(stages[i]));
        // One batch per release time of a stage: enough batches to share out.
        for (int t = 0; t < g.times; ++t) {
            // The end is filled in once the shots are appended. On the default grid a batch is 16
            // x 64 = 1024 shots, so the second stage's second release time starts at shot 5120.
            ShotBatch b{i, shots.size(), 0, false};
            for (int st = 0; st < g.strengths; ++st)
                for (int d = 0; d < g.directions; ++d) shots.push_back(g.shot(d, st, t));
            b.end = shots.size();
            batches.push_back(b);
        }
    }
    std::vector<std::uint8_t> results;
    // An error is held until the end and returned after out has been given an entry for each
    // stage.
    const std::string err = playBatches(refs, shots, batches, workers, opt, results, progress);
    out.clear();
    for (std::size_t i = 0; i < stages.size(); ++i) {
        StageSurvey s;
        s.stage = stages[i];
        s.cleared.assign(g.size(), 0);
        // Shots were laid out time by time, strength by strength, direction by direction.
        std::size_t k = i * g.size();
        // k walks the flat results in the order the shots were added. On the default grid, the
        // second stage's shot d = 5, st = 2, t = 1 is result 4096 + (16 + 2) x 64 + 5 = 5253. The
        // comparison turns an outcome code into the 0 or 1 that summarise adds up.
        for (int t = 0; t < g.times; ++t)
            for (int st = 0; st < g.strengths; ++st)
                for (int d = 0; d < g.directions; ++d) s.cleared[g.index(d, st, t)] = results[k++] == kShotCleared;
        summarise(s, g);
        out.push_back(std::move(s));
    }
    return err;
}

namespace {

nlohmann::json shotJson(const std::optional<Shot>& s) {
    if (!s) return nullptr;
    return {{"drag", {s->drag.x, s->drag.y}}, {"at", s->releaseAt}};
}

// Without a shot the two commas still make three empty columns, so the row keeps its eight fields.
std::string shotCsv(const std::optional<Shot>& s) {
    if (!s) return ",,";
    std::ostringstream o;
    o << s->drag.x << "," << s->drag.y << "," << s->releaseAt;
    return o.str();
}

constexpr std::uint32_t kBackground = 0x1e2230ffu;
constexpr std::uint32_t kMissCell = 0x3a4052ffu;
constexpr std::uint32_t kClearCell = 0x5fd38dffu;
constexpr std::uint32_t kAxis = 0xc8ccd8ffu;

// The default grid gives panels of 384 x 96 pixels, four of them 12 apart, in a picture of 1588 x
// 112. Cells are filled one pixel short of their pitch, which leaves thin lines between them.
Image stageImage(const StageSurvey& s, const SurveyGrid& g) {
    const int cell = 6, gap = 12, margin = 8;
    const int panelW = g.directions * cell, panelH = g.strengths * cell;
    Image img(margin * 2 + g.times * panelW + (g.times - 1) * gap, margin * 2 + panelH, kBackground);
    for (int t = 0; t < g.times; ++t) {
        const int x0 = margin + t * (panelW + gap);
        for (int st = 0; st < g.strengths; ++st)
            for (int d = 0; d < g.directions; ++d) {
                const bool c = s.cleared[g.index(d, st, t)] != 0;
                // Strength grows upwards.
                img.fillRect(x0 + d * cell, margin + (g.strengths - 1 - st) * cell, cell - 1, cell - 1,
                             c ? kClearCell : kMissCell);
            }
    }
    return img;
}

Image fractionChart(const std::vector<StageSurvey>& surveys) {
    const int bar = 12, height = 240, margin = 10;
    const int n = static_cast<int>(surveys.size());
    Image img(margin * 2 + n * bar, margin * 2 + height, kBackground);
    double maxFraction = 0.0;
    for (const auto& s : surveys) maxFraction = std::max(maxFraction, s.fraction);
    // The tallest bar fills the height, so bars compare stages within one survey and not between
    // surveys. With a best fraction of 0.25 the scale is 960, and a stage at 0.125 gets 120
    // pixels. If nothing cleared, the scale is 0.
    const double scale = maxFraction > 0 ? height / maxFraction : 0.0;
    for (int i = 0; i < n; ++i) {
        // At least one pixel, so a stage without a clear still shows a bar.
        const int h = std::max(1, static_cast<int>(surveys[static_cast<std::size_t>(i)].fraction * scale));
        // Goes by position in the list, not by stage number: a survey of a few late stages starts
        // with the first colour.
        const std::uint32_t colour = i < 20 ? 0x5fd38dffu : i < 40 ? 0xf2c14effu : 0xef6f6cffu;
        img.fillRect(margin + i * bar + 1, margin + height - h, bar - 2, h, colour);
    }
    img.fillRect(margin, margin + height, n * bar, 1, kAxis);
    // A tick at each tenth bar, 6 pixels long to fit in the 10-pixel margin under the axis.
    for (int i = 0; i <= n; i += 10) img.fillRect(margin + i * bar, margin + height, 1, 6, kAxis);
    return img;
}

}  // namespace

std::string writeSurvey(const std::string& dirName, const std::vector<StageSurvey>& surveys, const SurveyGrid& g) {
    const std::filesystem::path dir(dirName);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot create " + dir.string() + ": " + ec.message();
    std::ostringstream csv;
    csv << "stage,clear_fraction,easiest_drag_x,easiest_drag_y,easiest_at,hardest_drag_x,hardest_drag_y,hardest_at\n";
    // The grid's settings are stored with the results, so that a cell's direction, pull and time
    // can be worked out again from the file.
    nlohmann::json j = {{"grid",
                         {{"directions", g.directions},
                          {"strengths", g.strengths},
                          {"times", g.times},
                          {"minPull", g.minPull},
                          {"maxPull", g.maxPull},
                          {"firstTime", g.firstTime},
                          {"timeStep", g.timeStep}}},
                        {"stages", nlohmann::json::array()}};
    for (const auto& s : surveys) {
        csv << s.stage << "," << s.fraction << "," << shotCsv(s.easiest) << "," << shotCsv(s.hardest) << "\n";
        j["stages"].push_back(
            {{"stage", s.stage}, {"clearFraction", s.fraction}, {"easiest", shotJson(s.easiest)}, {"hardest", shotJson(s.hardest)}});
        // Pictures are written as the rows are gathered and the tables after the loop, so a
        // failure here leaves earlier pictures in place and the tables unwritten.
        if (std::string e = writePng(dir / (s.stage + ".png"), stageImage(s, g)); !e.empty()) return e;
    }
    if (std::string e = writeFile(dir / "survey.csv", csv.str()); !e.empty()) return e;
    if (std::string e = writeFile(dir / "survey.json", j.dump(2) + "\n"); !e.empty()) return e;
    return writePng(dir / "clear_fraction.png", fractionChart(surveys));
}

}  // namespace game
