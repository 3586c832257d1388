#pragma once
// The Box2D world of the engine: zero gravity (the stage is seen from
// above), fixed iterations, a layer collision matrix, and the contact events
// of a step collected for delivery after it.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Vec.h"

class b2World;
class b2Body;
class b2Fixture;

namespace engine {

class Collider;
class RigidBody;

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr int kLayerCount = 16;       // Box2D filters carry 16 category bits
constexpr int kFallenLayer = 9;       // bodies that have dropped off the stage

enum class ContactKind : std::uint8_t { TriggerEnter, TriggerExit, CollisionEnter };

struct ContactEvent {
    ContactKind kind;
    Collider* a;
    Collider* b;
};

// Which layers collide with which. Layer 9 (fallen bodies) collides with
// nothing: a body that has dropped off the stage falls past everything still
// on it, and the contacts it had end without exit callbacks.
class LayerMatrix {
public:
    LayerMatrix();
    bool collides(int a, int b) const { return (masks_[a] >> b) & 1u; }
    void set(int a, int b, bool collide);
    std::uint16_t mask(int layer) const { return masks_[layer]; }

private:
    std::array<std::uint16_t, kLayerCount> masks_{};
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    b2World& world() { return *world_; }
    const b2World& world() const { return *world_; }
    LayerMatrix& layers() { return layers_; }

    // Moves bodies to where scripts put their objects, rebuilds scaled
    // shapes and layer filters; then steps Box2D; then writes the dynamic
    // bodies' poses back into their objects.
    void step(float dt);
    // The contacts that began or ended in the last step, in Box2D's order.
    const std::vector<ContactEvent>& events() const { return events_; }

    // A new, empty Box2D world; only while no body exists.
    void reset();

    void addBody(RigidBody* rb);
    void removeBody(RigidBody* rb);
    void addCollider(Collider* c);
    void removeCollider(Collider* c);
    std::size_t bodyCount() const;

private:
    class Listener;
    std::unique_ptr<b2World> world_;
    bool inStep_ = false;  // the listener reports trigger exits only from within a step
    std::unique_ptr<Listener> listener_;
    LayerMatrix layers_;
    std::vector<RigidBody*> bodies_;
    // The bodies that are not static, in bodies_'s order, with their Box2D
    // bodies beside them: the write-back looks at each one's flags every step.
    struct Mover {
        b2Body* body;
        RigidBody* rigidBody;
    };
    std::vector<Mover> movers_;
    std::vector<Collider*> colliders_;
    std::vector<ContactEvent> events_;
    // gPhysicsMoves and gLayerWrites when every body and collider was last
    // known to be as its object is (none yet: the first step looks).
    std::uint64_t syncedMoves_ = ~std::uint64_t{0};
    std::uint64_t syncedLayers_ = 0;
};

}  // namespace engine
