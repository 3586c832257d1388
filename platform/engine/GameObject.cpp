#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
[[gnu::noinline]] Vec2 rotateByTurn(Vec2 v, float degrees) {
    const float r = degrees / kDegreesPerRadian;
    const float c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}
// Most objects under a parent are not turned (shadows, marks): the test
// for that is made in place, and only a turn calls out for its sine.
inline Vec2 rotateBy(Vec2 v, float degrees) { return degrees == 0.0f ? v : rotateByTurn(v, degrees); }
float safeDivide(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

// An object's world place, angle and scale.
struct Pose {
    Vec3 at;
    float degrees;
    Vec3 scale;
};
[[gnu::noinline]] Pose walkedPose(const GameObject& o) { return {o.position(), o.rotation(), o.lossyScale()}; }
// Most objects that others hang under are roots, whose world values are
// their own: read in place, with one test; deeper ones walk out of line.
inline Pose poseOf(const GameObject& o) {
    if (!o.parent()) return {o.localPosition(), o.localRotation(), o.localScale()};
    return walkedPose(o);
}
}  // namespace

GameObject::GameObject(Engine& engine, std::uint64_t id, std::string n)
    : name(std::move(n)), engine_(&engine), id_(id) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    active_ = active;
    refreshActive();
    touch();
}

void GameObject::setParent(GameObject* parent) {
    if (parent_ == parent) return;
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    refreshActive();
    touch();
}

void GameObject::refreshActive() {
    const bool was = activeInHierarchy_;
    activeInHierarchy_ = active_ && (!parent_ || parent_->activeInHierarchy_);
    // The engine's awake lists hold only behaviours of active objects.
    if (was != activeInHierarchy_) noteSleepMove();
    for (GameObject* c : children_) c->refreshActive();
}

void GameObject::touchChildren() {
    // Only called with children (touch() looks first), so the loop does
    // not look again before the first.
    GameObject* const* c = children_.data();
    GameObject* const* const end = c + children_.size();
    do (*c)->touch();
    while (++c != end);
}

Vec2 GameObject::transformPoint(Vec2 local) const {
    const Pose p = poseOf(*this);
    const Vec2 r = rotateBy({local.x * p.scale.x, local.y * p.scale.y}, p.degrees);
    return {p.at.x + r.x, p.at.y + r.y};
}

Vec3 GameObject::worldPosition() const {
    // The parent's point mapping, with its place read once for x, y and z.
    const Pose p = poseOf(*parent_);
    const Vec2 r = rotateBy({localPosition_.x * p.scale.x, localPosition_.y * p.scale.y}, p.degrees);
    return {p.at.x + r.x, p.at.y + r.y, p.at.z + localPosition_.z};
}

float GameObject::worldRotation() const { return parent_->rotation() + localRotation_; }

Vec3 GameObject::worldScale() const {
    const Vec3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

void GameObject::setPositionUnderParent(Vec3 world) {
    const Pose p = poseOf(*parent_);
    const Vec2 d = rotateBy({world.x - p.at.x, world.y - p.at.y}, -p.degrees);
    setLocalPosition({safeDivide(d.x, p.scale.x), safeDivide(d.y, p.scale.y), world.z - p.at.z});
}


}  // namespace engine
