#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <box2d/box2d.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace engine {

namespace {
// What a collider not carried by a rigid body's write-back counts as carried.
constexpr std::uint32_t kNothingCarried = 0;

// Box2D cannot take shapes of zero size; a body shrunk to nothing keeps a
// sliver of a shape instead.
constexpr float kMinScale = 1e-3f;

float guardScale(float s) {
    if (std::fabs(s) >= kMinScale) return s;
    return s < 0.0f ? -kMinScale : kMinScale;
}

Vec2 rotate(Vec2 v, float degrees) {
    const float r = degrees / kDegreesPerRadian;
    const float c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}
// Box2D welds points closer than half its linear slop and asserts when
// what is left spans no area; true when these points keep a hull.
bool hullable(const b2Vec2* v, int n) {
    // A rectangle along the axes (a box on its own object, rescaled every
    // step by a fall) whose sides are at least the slop: every pair of its
    // points lies a side or more apart, and its area is twice a side times
    // the other, so the check below would keep all four and the area. Told
    // here without the pairs.
    if (n == 4 && v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y && v[3].x == v[0].x &&
        std::fabs(v[1].x - v[0].x) >= b2_linearSlop && std::fabs(v[3].y - v[0].y) >= b2_linearSlop)
        return true;
    constexpr float kWeld = 0.25f * b2_linearSlop * b2_linearSlop;
    b2Vec2 kept[b2_maxPolygonVertices];
    int m = 0;
    for (int i = 0; i < n; ++i) {
        bool unique = true;
        for (int j = 0; j < m && unique; ++j) unique = b2DistanceSquared(v[i], kept[j]) >= kWeld;
        if (unique) kept[m++] = v[i];
    }
    if (m < 3) return false;
    float area = 0.0f;
    for (int i = 1; i + 1 < m; ++i) area += b2Cross(kept[i] - kept[0], kept[i + 1] - kept[0]);
    return std::fabs(area) * 0.5f > 16.0f * b2_epsilon;
}

// The polygon, or, when scaling has squeezed it to (nearly) a line or a
// point, a sliver box along its longest extent.
void setPolygon(b2PolygonShape& poly, const b2Vec2* v, int n) {
    if (hullable(v, n)) {
        poly.Set(v, n);
        return;
    }
    b2Vec2 a = v[0], b = v[0];
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (b2DistanceSquared(v[i], v[j]) > b2DistanceSquared(a, b)) {
                a = v[i];
                b = v[j];
            }
    const b2Vec2 d = b - a;
    const float length = d.Length();
    const b2Vec2 centre = 0.5f * (a + b);
    const float angle = length > 0.0f ? std::atan2(d.y, d.x) : 0.0f;
    poly.SetAsBox(std::max(0.5f * length, b2_linearSlop), b2_linearSlop, centre, angle);
}

// Box2D keeps a body's rotational inertia about the body's origin in floats
// and asserts when taking the mass times the squared distance of the centre
// back off leaves nothing, as it does for shapes tiny beside their distance
// from the origin. True when that is near: the body's fixtures (less one
// that is leaving, plus one that is joining) worked out in doubles.
bool inertiaLost(const b2Body* body, const b2Fixture* leaving, const b2Shape* joining, float joiningDensity) {
    struct Sum {
        double mass = 0, x = 0, y = 0, originI = 0, centreI = 0;
    } sum;
    auto each = [&](auto&& f) {
        for (const b2Fixture* fx = body->GetFixtureList(); fx; fx = fx->GetNext())
            if (fx != leaving && fx->GetDensity() > 0.0f) f(fx->GetShape(), fx->GetDensity());
        if (joining && joiningDensity > 0.0f) f(joining, joiningDensity);
    };
    each([&](const b2Shape* s, float d) {
        b2MassData md;
        s->ComputeMass(&md, d);
        sum.mass += md.mass;
        sum.x += md.mass * md.center.x;
        sum.y += md.mass * md.center.y;
        sum.originI += md.I;
    });
    if (sum.mass <= 0.0 || sum.originI <= 0.0) return false;
    const double cx = sum.x / sum.mass, cy = sum.y / sum.mass;
    each([&](const b2Shape* s, float d) {
        b2MassData md;
        s->ComputeMass(&md, d);
        const double px = md.center.x, py = md.center.y;
        const double own = md.I - md.mass * (px * px + py * py);  // about the shape's own centre
        sum.centreI += own + md.mass * ((px - cx) * (px - cx) + (py - cy) * (py - cy));
    });
    // Float keeps about 7 digits; stay well clear of losing them all.
    return sum.centreI < 1e-4 * sum.originI;
}

b2Filter layerFilter(const LayerMatrix& layers, int layer) {
    b2Filter filter;
    filter.categoryBits = static_cast<std::uint16_t>(1u << layer);
    filter.maskBits = layers.mask(layer);
    return filter;
}

// Such a body does not turn, rather than stop the game.
void guardInertia(b2Body* body, const b2Fixture* leaving, const b2Shape* joining, float joiningDensity) {
    if (body->GetType() == b2_dynamicBody && !body->IsFixedRotation() &&
        inertiaLost(body, leaving, joining, joiningDensity))
        body->SetFixedRotation(true);
}
}  // namespace

static_assert(kMaxShapePoints == b2_maxPolygonVertices);

std::string checkConvexPolygon(const std::vector<Vec2>& pts) {
    const std::size_t n = pts.size();
    if (n < 3 || n > static_cast<std::size_t>(b2_maxPolygonVertices))
        return "3 to " + std::to_string(b2_maxPolygonVertices) + " points";
    float sign = 0.0f;
    float area = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % n], c = pts[(i + 2) % n];
        const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        area += a.x * b.y - b.x * a.y;
        if (std::fabs(cross) < 1e-6f) continue;
        if (sign == 0.0f) sign = cross;
        else if ((cross > 0) != (sign > 0)) return "the points of a convex polygon";
    }
    if (std::fabs(area) * 0.5f < 1e-4f) return "a polygon with an area";
    return {};
}

int BoxCollider::localGeometry(ShapePoints& pts, float&) const {
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    pts[0] = {offset.x - hx, offset.y - hy};
    pts[1] = {offset.x + hx, offset.y - hy};
    pts[2] = {offset.x + hx, offset.y + hy};
    pts[3] = {offset.x - hx, offset.y + hy};
    return 4;
}

int CircleCollider::localGeometry(ShapePoints& pts, float& r) const {
    pts[0] = offset;
    r = radius;
    return 1;
}

std::string Collider::validate() {
    const GameObject& o = gameObject();
    const RigidBody* rb = o.getComponentInParent<RigidBody>();
    const GameObject& bodyObject = rb ? rb->gameObject() : o;
    const Vec3 origin = bodyObject.position();
    const auto number = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return std::string(buf);
    };
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || std::fabs(origin.x) > kMaxWorldCoordinate ||
        std::fabs(origin.y) > kMaxWorldCoordinate)
        return "expected its body within " + number(kMaxWorldCoordinate) +
               " world units of the origin, the parents' places and scales put it at [" + number(origin.x) + ", " +
               number(origin.y) + "]";
    ShapePoints pts;
    float radius = 0.0f;
    const int n = localGeometry(pts, radius);
    // In doubles: the float result may already be out of range.
    const Vec3 s = o.lossyScale();
    const Vec3 at = o.position();
    const double rot = static_cast<double>(o.rotation()) / kDegreesPerRadian;
    const double c = std::cos(rot), sn = std::sin(rot);
    const double scaledRadius = static_cast<double>(radius) * std::max(std::fabs(s.x), std::fabs(s.y));
    double extent = 0.0;
    for (int i = 0; i < n; ++i) {
        const Vec2 p = pts[i];
        const double x = static_cast<double>(p.x) * s.x, y = static_cast<double>(p.y) * s.y;
        const double wx = at.x + c * x - sn * y - origin.x, wy = at.y + sn * x + c * y - origin.y;
        const double e = std::hypot(wx, wy) + scaledRadius;
        if (!(e <= extent)) extent = e;  // a NaN sticks
    }
    if (!(extent <= kMaxShapeExtent))
        return "expected a shape within " + number(kMaxShapeExtent) +
               " world units of its body, scale included; the scale and size give " + number(extent);
    return {};
}

std::string PolygonCollider::validate() {
    const std::string why = checkConvexPolygon(points);
    if (!why.empty()) return "field \"points\": expected " + why;
    return Collider::validate();
}

int PolygonCollider::localGeometry(ShapePoints& pts, float&) const {
    // Validation keeps the points to Box2D's limit; never write past it.
    const int n = static_cast<int>(std::min<std::size_t>(points.size(), kMaxShapePoints));
    for (int i = 0; i < n; ++i) {
        const Vec2 p = points[static_cast<std::size_t>(i)];
        pts[i] = {p.x + offset.x, p.y + offset.y};
    }
    return n;
}

void Collider::onAttach() {
    GameObject& o = gameObject();
    rigidBody_ = o.getComponentInParent<RigidBody>();
    onChild_ = rigidBody_ && &rigidBody_->gameObject() != &o;
    if (rigidBody_) {
        body_ = rigidBody_->ensureBody();
    } else {
        b2BodyDef def;
        def.type = b2_kinematicBody;
        const Vec3 p = o.position();
        def.position.Set(p.x, p.y);
        def.angle = o.rotation() / kDegreesPerRadian;
        def.allowSleep = false;  // moved by scripts, never by velocity
        def.enabled = o.activeInHierarchy();
        body_ = engine().physics().world().CreateBody(&def);
        ownsBody_ = true;
    }
    carried_ = rigidBody_ ? &rigidBody_->carried_ : &kNothingCarried;
    if (rigidBody_) ++rigidBody_->fixtures_;
    ++o.physicsLinks_;
    buildShape(true, o.lossyScale().xy());
    engine().physics().addCollider(this);
    if (rigidBody_) rigidBody_->applyMass();
}

void Collider::onDetach() {
    if (!body_) return;
    --gameObject().physicsLinks_;
    if (carried_ != &kNothingCarried) --rigidBody_->fixtures_;
    engine().physics().removeCollider(this);
    if (ownsBody_) {
        engine().physics().world().DestroyBody(body_);
    } else if (rigidBody_ && rigidBody_->body() == body_) {
        guardInertia(body_, fixture_, nullptr, 0.0f);
        body_->DestroyFixture(fixture_);
        rigidBody_->applyMass();
    }
    body_ = nullptr;
    fixture_ = nullptr;
}

// Inline in both of its callers: a rescaled body rebuilds its shape every
// step, and as a call of its own this would keep its work apart from theirs.
[[gnu::always_inline]] inline void Collider::writeShape(b2Shape& shape, Vec2 s) const {
    const GameObject& o = gameObject();
    ShapePoints pts;
    float radius = 0.0f;
    const int n = localGeometry(pts, radius);

    // Geometry in the body's frame. An object that is its body's own object
    // (or owns its kinematic body) only scales; a child also carries its
    // place relative to the body, which only a child looks up.
    const float sx = guardScale(s.x), sy = guardScale(s.y);
    Vec3 bodyPos{};
    float bodyRot = 0.0f;
    if (onChild_) {
        const GameObject& bodyObject = rigidBody_->gameObject();
        bodyPos = bodyObject.position();
        bodyRot = bodyObject.rotation();
    }
    auto toBody = [&](Vec2 p) -> Vec2 {
        if (!onChild_) return {p.x * sx, p.y * sy};
        const Vec2 w = o.transformPoint(p);
        return rotate({w.x - bodyPos.x, w.y - bodyPos.y}, -bodyRot);
    };
    if (shape.GetType() == b2Shape::e_circle) {
        auto& circle = static_cast<b2CircleShape&>(shape);
        const Vec2 c = toBody(pts[0]);
        circle.m_p.Set(c.x, c.y);
        circle.m_radius = radius * std::max(std::fabs(sx), std::fabs(sy));
    } else {
        b2Vec2 v[kMaxShapePoints];
        for (int i = 0; i < n; ++i) {
            const Vec2 p = toBody(pts[i]);
            v[i].Set(p.x, p.y);
        }
        setPolygon(static_cast<b2PolygonShape&>(shape), v, n);
    }
}

void Collider::buildShape(bool create, Vec2 s) {
    GameObject& o = gameObject();
    if (create) {
        const int layer = std::clamp(o.layer.get(), 0, kLayerCount - 1);
        // The new fixture copies the shape made here.
        b2PolygonShape newPolygon;
        b2CircleShape newCircle;
        b2Shape& shape = kind() == ShapeKind::Circle ? static_cast<b2Shape&>(newCircle) : newPolygon;
        writeShape(shape, s);
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = trigger;
        def.restitution = bounciness;
        def.friction = friction;
        def.density = density;
        def.filter = layerFilter(engine().physics().layers(), layer);
        def.userData.pointer = reinterpret_cast<uintptr_t>(this);
        guardInertia(body_, nullptr, &shape, density);
        fixture_ = body_->CreateFixture(&def);
        builtLayer_ = layer;
    } else {
        // A rebuild writes the fixture's own shape in place, so the fixture
        // keeps its contacts: a shrinking body does not leave and re-enter
        // the triggers it is in.
        writeShape(*fixture_->GetShape(), s);
        guardInertia(body_, nullptr, nullptr, 0.0f);
        body_->SetTransform(body_->GetPosition(), body_->GetAngle());
        if (rigidBody_) rigidBody_->applyMass();
        // The sync asking for the rebuild has brought the layer filter up
        // to date already.
    }
    // On its body's own object a collider sits at nought on the body: only
    // its size is kept (builtRel_ and builtRelRot_ stay nought).
    if (onChild_) placement(builtScale_, builtRel_, builtRelRot_);
    else builtScale_ = s;
    // A rebuild is the sync's, which keeps the stamp after it.
    if (create) builtStamp_ = syncStamp(o.transformStamp());
}

void Collider::syncLayer() {
    // Out of range it is clamped, and only a different clamped layer refilters.
    const int layer = std::clamp(gameObject().layer.get(), 0, kLayerCount - 1);
    if (layer != builtLayer_) fixture_->SetFilterData(layerFilter(engine().physics().layers(), layer));
    builtLayer_ = layer;
}

// Activating or deactivating an object (or an ancestor) moves its stamp too,
// so an unchanged stamp also means an unchanged active state. Nothing here
// writes an object: the stamp stays the one passed in.
void Collider::sync(std::uint32_t stamp) {
    GameObject& o = gameObject();
    if (ownsBody_) {
        const bool enabled = o.activeInHierarchy();
        if (body_->IsEnabled() != enabled) body_->SetEnabled(enabled);
        // A panel that pauses is written every step where it already is; a
        // teleport to the same pose would only redo Box2D's broad-phase work.
        // The angle first: under a parent both are calls, and a float is
        // cheaper to keep across the second than the place.
        const float angle = o.rotation() / kDegreesPerRadian;
        const Vec2 p = o.position().xy();
        const b2Vec2 at = body_->GetPosition();
        if (p.x != at.x || p.y != at.y || angle != body_->GetAngle()) body_->SetTransform({p.x, p.y}, angle);
    }
    // Only a change of size or of place on the body needs a new shape; the
    // stamp also moves whenever the body itself moved.
    if (onChild_) {
        if (carried_ != &kNothingCarried && !underItsBody()) {
            // Taken from under its body's object, it no longer moves with
            // the body's write-backs: only its own writes move it now.
            carried_ = &kNothingCarried;
            --rigidBody_->fixtures_;
        }
        Vec2 s;
        Vec2 rel;
        float relRot = 0.0f;
        placement(s, rel, relRot);
        if (s.x != builtScale_.x || s.y != builtScale_.y || std::fabs(rel.x - builtRel_.x) > 1e-5f ||
            std::fabs(rel.y - builtRel_.y) > 1e-5f || std::fabs(relRot - builtRelRot_) > 1e-4f)
            buildShape(false, s);
    } else {
        // On its body's own object its place on the body is always nought:
        // only its size can have changed.
        const Vec2 s = o.lossyScale().xy();
        if (s.x != builtScale_.x || s.y != builtScale_.y) buildShape(false, s);
    }
    builtStamp_ = syncStamp(stamp);
}

bool Collider::underItsBody() const {
    const GameObject* bodyObject = &rigidBody_->gameObject();
    for (const GameObject* p = gameObject().parent(); p; p = p->parent())
        if (p == bodyObject) return true;
    return false;
}

void Collider::placement(Vec2& scale, Vec2& rel, float& relRot) const {
    const GameObject& o = gameObject();
    scale = o.lossyScale().xy();
    rel = {};
    relRot = 0.0f;
    if (onChild_) {
        const GameObject& b = rigidBody_->gameObject();
        const Vec3 p = o.position(), bp = b.position();
        rel = rotate({p.x - bp.x, p.y - bp.y}, -b.rotation());
        relRot = o.rotation() - b.rotation();
    }
}

}  // namespace engine
