#pragma once
// The player body: launched by a released pull, capped in speed, turned
// into a miss when it comes to rest during the shot, and falling off when it
// leaves the stage area. Publishes its state for the other behaviours.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Vec.h"

namespace engine {
class AudioSource;
class RigidBody;
class SpriteRenderer;
class TrailRenderer;
}  // namespace engine

namespace game {

inline constexpr float kLaunchForcePerUnit = 400.0f;  // force per world unit of pull
inline constexpr float kPlayerMaxSpeed = 20.0f;       // world units per second
inline constexpr float kBearMaxSpeed = 40.0f;         // after touching a "Bear"
inline constexpr float kRestSpeed = 0.1f;             // below this during "play" the shot is over
// A pull shorter than this is a tap, not a shot: it launches nothing and
// leaves the status "standBy", so the player can pull again.
inline constexpr float kMinPull = 0.1f;

class PlayerScript final : public engine::Behaviour {
public:
    // --- Published state, as of the beginning of the latest physics step.
    inline static engine::Vec2 playerPos{};    // world position
    inline static engine::Vec2 playerScale{};  // local scale
    inline static float playerVelocity = 0.0f;  // speed, world units per second
    inline static float playerSpeed = 0.0f;     // launch force per world unit of pull
    inline static bool playerOnStage = false;   // not left the stage area since the start
    inline static engine::WriteCount outTimeWrites;  // of playerOutTime: what sleeps on it
    inline static engine::Watched<float> playerOutTime{outTimeWrites, 0.0f};  // seconds left of the fall-off

    engine::RigidBody* rigid2d = nullptr;
    std::vector<engine::AudioSource*> audioSources;  // 0 launch, 1 panel bounce
    float maxSpeed = 0.0f;  // world units per second
    float minSpeed = 0.0f;  // world units per second

    void start() override;
    void fixedUpdate() override;
    void onTriggerExit(engine::GameObject& other) override;
    void onTriggerEnter(engine::GameObject& other) override;
    void onCollisionEnter(engine::GameObject& other) override;

    static void resetStatics();

private:
    void capTo(float speed);
    // During a shot, below the rest speed.
    bool restsNow() const;
    // The rare ends of a fixed step, each followed by publishAndFall().
    [[gnu::noinline]] void launch();
    [[gnu::noinline]] void capStep();
    [[gnu::noinline]] void rest();
    // The place and size published; then the fall-off's step.
    void publish();
    void publishAndFall();
    engine::SpriteRenderer* sprite_ = nullptr;
    engine::TrailRenderer* trail_ = nullptr;
};

}  // namespace game
