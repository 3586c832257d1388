#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <type_traits>

#include <box2d/box2d.h>

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace engine {

LayerMatrix::LayerMatrix() {
    for (int a = 0; a < kLayerCount; ++a) masks_[a] = 0xffffu;
    for (int a = 0; a < kLayerCount; ++a) set(a, kFallenLayer, false);
}

void LayerMatrix::set(int a, int b, bool collide) {
    const auto bitA = static_cast<std::uint16_t>(1u << a), bitB = static_cast<std::uint16_t>(1u << b);
    if (collide) {
        masks_[a] |= bitB;
        masks_[b] |= bitA;
    } else {
        masks_[a] = static_cast<std::uint16_t>(masks_[a] & ~bitB);
        masks_[b] = static_cast<std::uint16_t>(masks_[b] & ~bitA);
    }
}

namespace {
Collider* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

bool filtersCollide(const b2Fixture* a, const b2Fixture* b) {
    const b2Filter& fa = a->GetFilterData();
    const b2Filter& fb = b->GetFilterData();
    return (fa.maskBits & fb.categoryBits) != 0 && (fb.maskBits & fa.categoryBits) != 0;
}
}  // namespace

// Collects contact begin/end during the step. Ends that do not come from the
// shapes separating (a body destroyed or disabled, a layer change) are not
// reported: the object did not leave the trigger, it stopped existing there.
class PhysicsWorld::Listener final : public b2ContactListener {
public:
    Listener(std::vector<ContactEvent>& events, const bool& inStep) : events_(events), inStep_(inStep) {}

    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        const bool sensor = a->IsSensor() || b->IsSensor();
        events_.push_back({sensor ? ContactKind::TriggerEnter : ContactKind::CollisionEnter,
                           colliderOf(a), colliderOf(b)});
    }
    void EndContact(b2Contact* contact) override {
        if (!inStep_) return;
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        if (!(a->IsSensor() || b->IsSensor())) return;
        if (!filtersCollide(a, b)) return;
        if (!a->GetBody()->IsEnabled() || !b->GetBody()->IsEnabled()) return;
        events_.push_back({ContactKind::TriggerExit, colliderOf(a), colliderOf(b)});
    }

private:
    std::vector<ContactEvent>& events_;
    const bool& inStep_;
};

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))),
      listener_(std::make_unique<Listener>(events_, inStep_)) {
    world_->SetContactListener(listener_.get());
    events_.reserve(64);
    bodies_.reserve(64);
    movers_.reserve(64);
    colliders_.reserve(64);
}

void PhysicsWorld::reset() {
    world_->SetContactListener(nullptr);
    world_ = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    world_->SetContactListener(listener_.get());
    events_.clear();
}

PhysicsWorld::~PhysicsWorld() {
    world_->SetContactListener(nullptr);
}

// A body keeps the type it was made with, so the static ones, which the
// step never moves, can be left out of the write-back once and for all.
void PhysicsWorld::addBody(RigidBody* rb) {
    bodies_.push_back(rb);
    if (rb->body_->GetType() != b2_staticBody) movers_.push_back({rb->body_, rb});
}
void PhysicsWorld::removeBody(RigidBody* rb) {
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
    movers_.erase(std::remove_if(movers_.begin(), movers_.end(), [rb](const Mover& m) { return m.rigidBody == rb; }),
                  movers_.end());
    events_.erase(std::remove_if(events_.begin(), events_.end(),
                                 [rb](const ContactEvent& e) {
                                     return e.a->rigidBody() == rb || e.b->rigidBody() == rb;
                                 }),
                  events_.end());
}
void PhysicsWorld::addCollider(Collider* c) { colliders_.push_back(c); }
void PhysicsWorld::removeCollider(Collider* c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    events_.erase(std::remove_if(events_.begin(), events_.end(),
                                 [c](const ContactEvent& e) { return e.a == c || e.b == c; }),
                  events_.end());
}
std::size_t PhysicsWorld::bodyCount() const { return static_cast<std::size_t>(world_->GetBodyCount()); }

void PhysicsWorld::step(float dt) {
    // Scripts may have moved, turned, scaled or re-layered objects since the
    // last step: bring the bodies up to date first. On most steps nothing a
    // body or collider follows was written but by the last write-back.
    if (gPhysicsMoves != syncedMoves_ || gLayerWrites.value != syncedLayers_) {
        for (RigidBody* rb : bodies_) {
            GameObject& o = rb->gameObject();
            b2Body* body = rb->body_;
            // (De)activation moves the stamp as well: nothing to do without a change.
            if (o.transformStamp() != rb->syncedStamp_) {
                const bool enabled = o.activeInHierarchy();
                if (body->IsEnabled() != enabled) body->SetEnabled(enabled);
                const Vec3 p = o.position();
                body->SetTransform({p.x, p.y}, o.rotation() / kDegreesPerRadian);
                body->SetAwake(true);
                rb->syncedStamp_ = o.transformStamp();
            }
        }
        // Only a layer write can set a layer apart from a collider's built
        // one: without one, the walk is made without the layer's test.
        const auto syncColliders = [this](auto relayered) {
            for (Collider* c : colliders_) {
                // Most colliders neither moved nor changed layer since the
                // last step: tell so here, without a call. The layer goes
                // first, as a refilter comes before a move of the same collider.
                const GameObject& o = c->gameObject();
                if (relayered && o.layer != c->builtLayer_) c->syncLayer();
                const std::uint32_t stamp = o.transformStamp();
                if (c->syncStamp(stamp) != c->builtStamp_) c->sync(stamp);
            }
        };
        if (gLayerWrites.value != syncedLayers_) syncColliders(std::true_type{});
        else syncColliders(std::false_type{});
        // Syncing writes no object: all are as their objects now.
        syncedMoves_ = gPhysicsMoves;
        syncedLayers_ = gLayerWrites.value;
    }

    events_.clear();
    inStep_ = true;
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    inStep_ = false;

    // All is as its objects are here, so syncedMoves_ is gPhysicsMoves. The
    // write-back moves gPhysicsMoves for what it writes, and syncedMoves_ by
    // what of that it brings along: when that is all, the two stay equal and
    // nothing is left out of date. A written body's fixtures, all on objects
    // under its object, moved with it and kept their size and place on it:
    // the body counts the writes for them (carried_), once each for the body
    // and each fixture. Anything else with a body or collider under a
    // written one (a body under another body) is left over: the two differ
    // (and can only draw further apart), and the next step looks at all.
    std::uint64_t absorbed = 0;
    for (const auto [body, rb] : movers_) {
        if (!body->IsAwake() || !body->IsEnabled()) continue;
        GameObject& o = rb->gameObject();
        const b2Vec2 p = body->GetPosition();
        const float angle = body->GetAngle() * kDegreesPerRadian;
        const std::uint32_t before = o.transformStamp();
        // A root object holds its world pose as is, so a value that did not
        // change needs no write (a body that never turns, one at rest), and
        // the rest is one write.
        if (o.parent()) {
            o.setPosition(Vec3{p.x, p.y, o.position().z});
            o.setRotation(angle);
        } else {
            const Vec3 old = o.localPosition();
            const float oldAngle = o.localRotation();
            const bool moved = p.x != old.x || p.y != old.y;
            const bool turned = angle != oldAngle;
            if (moved || turned) o.setRootPose(moved ? Vec3{p.x, p.y, old.z} : old, turned ? angle : oldAngle);
        }
        rb->syncedStamp_ = o.transformStamp();
        if (rb->syncedStamp_ != before) {
            const std::uint32_t moved = rb->syncedStamp_ - before;
            rb->carried_ += moved;
            absorbed += std::uint64_t{moved} * (1 + rb->fixtures_);
        }
    }
    syncedMoves_ += absorbed;
}

}  // namespace engine
