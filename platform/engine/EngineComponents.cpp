/*
 * Fills the registry with component types that scene files may name, each with the fields a scene
 * may set and the ranges their numbers must keep. Every add makes a TypeInfo owned by the registry
 * and returns a builder pointing at it, and each chained field call appends one setter to that
 * entry. No scene is read here: the ranges are captured in the setters and tested when a value is
 * later applied. The quoted names are the keys scenes use, so changing one makes lookups of the
 * old name return null.
 */
#include "platform/engine/EngineComponents.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Registry.h"
#include "platform/input/PointerBinding.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SpringScale.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {

namespace {
constexpr Limits kNonNegative{0.0, 1e6};
// Limits are inclusive at both ends, so a small lower bound is what refuses 0. Error text shows it
// as 0.0001: num prints six decimals and strips trailing zeros, so a bound under 0.0000005 would
// read as 0.
constexpr Limits kPositive{1e-4, 1e6};
constexpr Limits kUnit{0.0, 1.0};
constexpr Limits kCoordinate{-1e4, 1e4};

// Adds the fields the three colliders have in common. It takes the builder by non-const reference,
// which a temporary cannot bind to, so callers first keep the result of add in a variable.
template <class C>
void colliderFields(TypeBuilder<C>& t) {
    t.field("trigger", &C::trigger)
        .field("bounciness", &C::bounciness, kUnit)
        .field("friction", &C::friction, kNonNegative)
        .field("density", &C::density, kPositive)
        .field("offset", &C::offset, kCoordinate);
}
}  // namespace

void registerEngineComponents(Registry& r) {
    // Scenes say velocity, but the value lands in initialVelocity.
    r.add<RigidBody>("RigidBody")
        .field("bodyType", &RigidBody::bodyType)
        .field("mass", &RigidBody::mass, kPositive)
        .field("linearDrag", &RigidBody::linearDrag, kNonNegative)
        .field("angularDrag", &RigidBody::angularDrag, kNonNegative)
        .field("fixedRotation", &RigidBody::fixedRotation)
        .field("bullet", &RigidBody::bullet)
        .field("velocity", &RigidBody::initialVelocity, kCoordinate);

    auto box = r.add<BoxCollider>("BoxCollider");
    colliderFields(box);
    box.field("size", &BoxCollider::size, kPositive);

    auto circle = r.add<CircleCollider>("CircleCollider");
    colliderFields(circle);
    circle.field("radius", &CircleCollider::radius, kPositive);

    auto poly = r.add<PolygonCollider>("PolygonCollider");
    colliderFields(poly);
    // The range applies to both coordinates of every point, and one point at 10001 refuses the
    // whole list.
    poly.field("points", &PolygonCollider::points, kCoordinate);

    r.add<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("order", &SpriteRenderer::order, Limits{-32768, 32767})
        .field("size", &SpriteRenderer::size, kPositive)
        .field("offset", &SpriteRenderer::offset, kCoordinate);

    r.add<TrailRenderer>("TrailRenderer")
        .field("enabled", &TrailRenderer::enabled)
        .field("time", &TrailRenderer::time, kPositive)
        .field("width", &TrailRenderer::width, kPositive);

    r.add<SpringScale>("SpringScale")
        .field("frequency", &SpringScale::frequency, kPositive)
        .field("damping", &SpringScale::damping, kUnit);

    // direction takes either sign while spread starts at 0: -90 passes for the first and is
    // refused for the second.
    r.add<ParticleBurst>("ParticleBurst")
        .field("sprite", &ParticleBurst::sprite)
        .field("offset", &ParticleBurst::offset, kCoordinate)
        .field("count", &ParticleBurst::count, Limits{1, 256})
        .field("duration", &ParticleBurst::duration, kPositive)
        .field("speed", &ParticleBurst::speed, kNonNegative)
        .field("direction", &ParticleBurst::direction, Limits{-360, 360})
        .field("spread", &ParticleBurst::spread, Limits{0, 360})
        .field("gravity", &ParticleBurst::gravity, Limits{-1e3, 1e3})
        .field("drag", &ParticleBurst::drag, kNonNegative)
        .field("size", &ParticleBurst::size, kPositive)
        .field("growth", &ParticleBurst::growth, kNonNegative)
        .field("spin", &ParticleBurst::spin, Limits{0, 1e4})
        .field("coloured", &ParticleBurst::coloured)
        .field("flutter", &ParticleBurst::flutter)
        .field("seed", &ParticleBurst::seed, Limits{0, 1e9});

    r.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume, kUnit)
        .field("playOnAwake", &AudioSource::playOnAwake);

    r.add<Camera>("Camera")
        .field("orthographicSize", &Camera::orthographicSize, kPositive)
        .field("main", &Camera::main);

    r.add<PointerBinding>("PointerBinding")
        .field("behaviour", &PointerBinding::behaviour)
        .field("press", &PointerBinding::press)
        .field("drag", &PointerBinding::drag)
        .field("release", &PointerBinding::release)
        .field("leave", &PointerBinding::leave)
        .field("size", &PointerBinding::size, kPositive)
        .field("offset", &PointerBinding::offset, kCoordinate)
        .field("surface", &PointerBinding::surface)
        .field("exclusive", &PointerBinding::exclusive)
        .field("order", &PointerBinding::order, Limits{-32768, 32767});
}

}  // namespace engine
