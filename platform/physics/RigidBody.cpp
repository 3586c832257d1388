/*
 * Creates a component's Box2D body from its scene settings and the object's pose, registers it
 * with the physics world, and undoes both on detach.
 */
#include "platform/physics/RigidBody.h"

#include <box2d/box2d.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

b2Body* RigidBody::ensureBody() {
    if (body_) return body_;
    GameObject& o = gameObject();
    b2BodyDef def;
    def.type = bodyType == "static" ? b2_staticBody : bodyType == "kinematic" ? b2_kinematicBody : b2_dynamicBody;
    const Vec3 p = o.position();
    def.position.Set(p.x, p.y);
    // The object's angle is in degrees, Box2D's in radians: 90 becomes about 1.571.
    def.angle = o.rotation() / kDegreesPerRadian;
    def.linearDamping = linearDrag;
    def.angularDamping = angularDrag;
    def.fixedRotation = fixedRotation;
    def.bullet = bullet;
    def.linearVelocity.Set(initialVelocity.x, initialVelocity.y);
    def.enabled = o.activeInHierarchy();
    body_ = engine().physics().world().CreateBody(&def);
    ++o.physicsLinks_;
    // The body was just made from the object's current pose and active state, so the next step
    // skips it unless the object is written again.
    syncedStamp_ = o.transformStamp();
    // Needs body_ set: addBody reads its type to leave static bodies out of the write-back.
    engine().physics().addBody(this);
    applyMass();
    return body_;
}

void RigidBody::onAttach() { ensureBody(); }

std::string RigidBody::validate() {
    if (bodyType != "dynamic" && bodyType != "kinematic" && bodyType != "static")
        return "field \"bodyType\": expected \"dynamic\", \"kinematic\" or \"static\", got \"" + bodyType + "\"";
    return {};
}

void RigidBody::onDetach() {
    if (!body_) return;
    --gameObject().physicsLinks_;
    // Goes before DestroyBody, since the world's mover list holds the raw body pointer.
    engine().physics().removeBody(this);
    engine().physics().world().DestroyBody(body_);
    body_ = nullptr;
}

void RigidBody::setVelocity(Vec2 v) { body_->SetLinearVelocity({v.x, v.y}); }
float RigidBody::drag() const { return body_->GetLinearDamping(); }

}  // namespace engine
