#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Vec2 rotateBy(Vec2 v, float degrees) {
    if (degrees == 0.0f) return v;
    const float r = degrees / kDegreesPerRadian;
    const float c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}
float safeDivide(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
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
    for (GameObject* c : children_) c->touch();
}

Vec2 GameObject::transformPoint(Vec2 local) const {
    const Vec3 s = lossyScale();
    const Vec3 p = position();
    const Vec2 r = rotateBy({local.x * s.x, local.y * s.y}, rotation());
    return {p.x + r.x, p.y + r.y};
}

Vec3 GameObject::worldPosition() const {
    const Vec2 xy = parent_->transformPoint(localPosition_.xy());
    return {xy.x, xy.y, parent_->position().z + localPosition_.z};
}

float GameObject::worldRotation() const { return parent_->rotation() + localRotation_; }

Vec3 GameObject::worldScale() const {
    const Vec3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

void GameObject::setPositionUnderParent(Vec3 world) {
    const Vec3 pp = parent_->position();
    const Vec3 ps = parent_->lossyScale();
    const Vec2 d = rotateBy({world.x - pp.x, world.y - pp.y}, -parent_->rotation());
    setLocalPosition({safeDivide(d.x, ps.x), safeDivide(d.y, ps.y), world.z - pp.z});
}


}  // namespace engine
