#pragma once
// Pausing a stage: time stands still under the pause overlay (no physics
// step, no timer, no delayed call), the music ducks, and the overlay's
// buttons go on, start again or leave. Leaving a shot that is under way, or
// already a miss, costs the life the miss overlay would have taken.
namespace engine {
class Engine;
}

namespace game {

inline constexpr const char* kPauseScene = "Pause";  // the overlay, loaded on top of the stage

// A stage is being played, its result overlay is not up, and it is not
// paused already.
bool canPause(const engine::Engine& engine);
bool stagePaused(const engine::Engine& engine);

// Stops time and shows the overlay; nothing when the stage cannot pause.
void pauseStage(engine::Engine& engine);
// Removes the overlay; time goes on from where it stood.
void resumeStage(engine::Engine& engine);

// Before leaving a stage by another way than its result overlays (the
// pause overlay's buttons, the back button): time goes on again, and a shot
// in flight, or come to rest and waiting for its overlay, is a miss: the
// life is taken and stored as the miss overlay would (the status becomes
// "missPlay"). A half-second wait for an overlay is dropped, so the next
// stage's waits are whole.
void leaveStage(engine::Engine& engine);
// Whether leaving now would cost that life.
bool missPending();

}  // namespace game
