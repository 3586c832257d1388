#pragma once
// Box, circle and polygon colliders, solid or trigger. A collider on an
// object with a rigid body (or under one) is a fixture of that body; any
// other collider gets a kinematic body of its own that follows its object,
// so a moving or turning panel sweeps its collider with it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Vec.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class RigidBody;

// Beyond these Box2D's float mass and inertia overflow (it asserts on them),
// far beyond any stage (a stage is 8 by 14 units).
constexpr float kMaxShapeExtent = 100000.0f;     // world units from the body's origin, scale included
constexpr float kMaxWorldCoordinate = 1000000.0f;  // world units from the origin
constexpr int kMaxShapePoints = 8;  // the most points of a polygon Box2D takes

enum class ShapeKind { Box, Circle, Polygon };

class Collider : public Component {
public:
    // --- Scene settings.
    bool trigger = false;    // overlaps are reported, nothing collides
    float bounciness = 0.0f; // restitution, 0..1
    float friction = 0.4f;   // >= 0
    float density = 1.0f;    // > 0; only the ratio between fixtures of one body matters
    Vec2 offset{};           // centre in the object's local space, world units before scale

    virtual ShapeKind kind() const = 0;
    // The body whose fixture this is (own or the rigid body's).
    b2Body* body() const { return body_; }
    b2Fixture* fixture() const { return fixture_; }
    RigidBody* rigidBody() const { return rigidBody_; }

    void onAttach() override;
    void onDetach() override;
    // The shape as it will reach Box2D, after every scale on the way: within
    // kMaxShapeExtent of its body and kMaxWorldCoordinate of the origin.
    std::string validate() override;

    // Before each step, for a collider whose object's layer differs from the
    // built one: refilters when the clamped layer is another.
    void syncLayer();
    // Before each step, for a collider whose object was written since it was
    // last as the object is (`stamp`, the object's transform stamp, says so):
    // follows the object's place and active state with its own body, and
    // rebuilds the shape in place when the scale or place on the body changed.
    void sync(std::uint32_t stamp);

protected:
    // Points of the shape in the object's local space (box, polygon) or the
    // centre and radius (circle), before the object's transform; returns how
    // many points. A fixed array: a scaled body rebuilds its shape each step.
    using ShapePoints = Vec2[kMaxShapePoints];
    virtual int localGeometry(ShapePoints& points, float& radius) const = 0;

private:
    friend class PhysicsWorld;
    // Makes the fixture (create) or rebuilds its shape, for the object's
    // scale `scale` (its lossyScale, which the caller has at hand).
    void buildShape(bool create, Vec2 scale);
    // Writes the shape, in the body's frame, into `shape`: a new one or the
    // fixture's own; its type tells circle from polygon.
    void writeShape(b2Shape& shape, Vec2 scale) const;
    void placement(Vec2& scale, Vec2& rel, float& relRot) const;
    b2Body* body_ = nullptr;        // the body the fixture is on
    b2Fixture* fixture_ = nullptr;
    RigidBody* rigidBody_ = nullptr; // null when the collider owns a kinematic body
    bool ownsBody_ = false;
    bool onChild_ = false;           // on an object under its rigid body's object: placed on the body
    // The object's transform stamp less *carried_ when the shape was last as
    // the object is: it is up to date while the two still differ by that.
    // The write-back moves a body's object, and the objects of its fixtures
    // under it, without changing their shapes; counting those writes in the
    // body (RigidBody::carried_) keeps its fixtures up to date without
    // visiting them.
    std::uint32_t builtStamp_ = 0xffffffffu;
    // The rigid body's carried_ while the object is under the body's object;
    // else a nought that stays.
    const std::uint32_t* carried_ = nullptr;
    // An object's stamp `objectStamp` as the sync compares it with builtStamp_.
    std::uint32_t syncStamp(std::uint32_t objectStamp) const { return objectStamp - *carried_; }
    // The object is still under its rigid body's object (a collider on a child).
    bool underItsBody() const;
    int builtLayer_ = -1;
    Vec2 builtScale_{};              // object's scale in x and y when the shape was built (z shapes nothing)
    Vec2 builtRel_{};                // place on the body when built (child colliders)
    float builtRelRot_ = 0.0f;
};

class BoxCollider final : public Collider {
public:
    Vec2 size{1.0f, 1.0f};  // full width and height, world units before scale, > 0
    ShapeKind kind() const override { return ShapeKind::Box; }

protected:
    int localGeometry(ShapePoints& points, float& radius) const override;
};

class CircleCollider final : public Collider {
public:
    float radius = 0.5f;  // world units before scale, > 0; scaled by the larger |scale|
    ShapeKind kind() const override { return ShapeKind::Circle; }

protected:
    int localGeometry(ShapePoints& points, float& radius) const override;
};

class PolygonCollider final : public Collider {
public:
    std::vector<Vec2> points;  // 3 to 8 points of a convex polygon, local space
    ShapeKind kind() const override { return ShapeKind::Polygon; }
    std::string validate() override;

protected:
    int localGeometry(ShapePoints& points, float& radius) const override;
};

// "" when the points make a convex polygon Box2D can take, else why not.
std::string checkConvexPolygon(const std::vector<Vec2>& points);

}  // namespace engine
