#pragma once
// A physics body driven by Box2D. The object's transform follows the body
// after every step; a script that writes the transform moves the body.
#include <cstdint>
#include <string>

#include <box2d/b2_body.h>

#include "platform/engine/Component.h"
#include "platform/math/Vec.h"

namespace engine {

class Collider;

class RigidBody final : public Component {
public:
    // --- Scene settings.
    std::string bodyType = "dynamic";  // "dynamic", "kinematic" or "static"
    float mass = 1.0f;                 // mass units, > 0; fixed whatever the collider size
    float linearDrag = 0.0f;           // 1/s, >= 0: Box2D's linear damping
    float angularDrag = 0.05f;         // 1/s, >= 0
    bool fixedRotation = false;        // the body never turns
    bool bullet = false;               // continuous collision against other moving bodies
    Vec2 initialVelocity{};            // world units per second, at creation

    // --- Run-time access. Inline: every moving script asks for its speed
    // every step.
    Vec2 velocity() const {            // world units per second
        const b2Vec2 v = body_->GetLinearVelocity();
        return {v.x, v.y};
    }
    void setVelocity(Vec2 v);
    float drag() const;                // current linear drag, 1/s
    void setDrag(float d) {            // a falling body has it again every step
        linearDrag = d;
        body_->SetLinearDamping(d);
    }
    // Adds a force (mass units x world units / s^2) acting for the next step
    // only: the step gains force * dt / mass in speed.
    void addForce(Vec2 force) { body_->ApplyForceToCenter({force.x, force.y}, true); }
    float angularVelocity() const { return body_->GetAngularVelocity() * kDegreesPerRadian; }  // degrees per second

    b2Body* body() const { return body_; }
    void onAttach() override;
    void onDetach() override;
    std::string validate() override;

    // Box2D's own mass comes from the fixtures' density; keep the set mass.
    // Inline: a body rescaled every step (a fall) has it again every step.
    void applyMass() {
        if (!body_ || body_->GetType() != b2_dynamicBody) return;
        body_->ResetMassData();
        b2MassData md;
        body_->GetMassData(&md);
        const float scale = md.mass > 0.0f ? mass / md.mass : 1.0f;
        md.I = md.mass > 0.0f ? md.I * scale : 0.5f * mass;
        md.mass = mass;
        body_->SetMassData(&md);
    }

private:
    friend class PhysicsWorld;
    friend class Collider;
    b2Body* ensureBody();
    b2Body* body_ = nullptr;
    std::uint32_t syncedStamp_ = 0;  // object's transform stamp at the last sync
    // Transform writes the write-back has made on the object, all told (mod
    // 2^32); each moved the objects of its fixtures, all under it, with it.
    std::uint32_t carried_ = 0;
    std::uint32_t fixtures_ = 0;  // colliders carried: fixtures of this body on objects under its object
};

}  // namespace engine
