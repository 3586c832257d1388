#include "presentation/GhostPath.h"

#include "core/DirectorScript.h"
#include "core/PlayerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"

namespace game {

using D = DirectorScript;

namespace {
constexpr float kRecordStep = 0.05f;  // world units between recorded points
}

std::vector<engine::Vec2> ghostDots(const std::vector<engine::Vec2>& path) {
    std::vector<engine::Vec2> dots;
    if (path.empty()) return dots;
    dots.push_back(path.front());
    float carried = 0.0f;  // along the path since the last dot
    for (std::size_t i = 1; i < path.size() && dots.size() < static_cast<std::size_t>(kGhostDotsMax); ++i) {
        const engine::Vec2 a = path[i - 1], b = path[i];
        const float len = (b - a).length();
        float at = kGhostDotSpacing - carried;
        while (at <= len && dots.size() < static_cast<std::size_t>(kGhostDotsMax)) {
            dots.push_back(a + (b - a) * (at / len));
            at += kGhostDotSpacing;
        }
        carried = len - (at - kGhostDotSpacing);
    }
    return dots;
}

void GhostPathScript::start() { path.reserve(kGhostPathRoom); }

void GhostPathScript::record() {
    if (playing_ && PlayerScript::playerOnStage) {
        const engine::Vec2 p = PlayerScript::playerPos;
        if (path.empty() || (p - path.back()).length() >= kRecordStep) {
            // Growing (past the room taken at the start) is out of line, so
            // the recording every frame saves no registers.
            if (path.size() == path.capacity()) return appendGrowing(p);
            path.push_back(p);
        }
    }
}

void GhostPathScript::appendGrowing(engine::Vec2 p) { path.push_back(p); }

// Every frame of a shot: on the frames nothing was written, only the
// recording, which needs no call.
void GhostPathScript::update() {
    // The status can only have changed if the stage state was written.
    if (D::stateWrites.value != seenWrites_) statusWritten();
    else record();
}

void GhostPathScript::statusWritten() {
    seenWrites_ = D::stateWrites.value;
    followStatus();
    playing_ = D::stageStatus == kPlay;
    // Only a shot under way is recorded: out of one, nothing here changes
    // until the status is written again.
    if (playing_) record();
    else sleepUntilMoved(D::stateWrites);
}

void GhostPathScript::followStatus() {
    const std::string& status = D::stageStatus;
    if (status == seenStatus_) return;
    seenStatus_ = {};
    if (status == kPlay) {
        seenStatus_ = kPlay;
        // A new shot: the ghost goes, and this one is recorded.
        clearDots();
        path.clear();
        pathStage = D::playStage;
        pathMissed = false;
    } else if (status == kMiss) {
        seenStatus_ = kMiss;
        pathMissed = pathStage == D::playStage;
    } else if (status == kClear) {
        seenStatus_ = kClear;
        pathMissed = false;
    } else if (status == kStandBy) {
        seenStatus_ = kStandBy;
        dots_.clear();  // a new scene: the old dots went with it
        if (pathMissed && pathStage == D::playStage) showDots();
    }
}

void GhostPathScript::showDots() {
    for (const engine::Vec2 p : ghostDots(path))
        if (engine::GameObject* dot = engine().spawn(engine::Prefab{"GhostDot"}, {p.x, p.y, 0.0f}, 0.0f))
            dots_.push_back({dot->id(), dot});
}

void GhostPathScript::clearDots() {
    for (const auto& [id, dot] : dots_)
        if (engine().isAlive(id)) engine().destroy(*dot);
    dots_.clear();
}

void GhostPathScript::reset() {
    path.clear();
    pathStage = 0;
    pathMissed = false;
}

}  // namespace game
