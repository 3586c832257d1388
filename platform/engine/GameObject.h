#pragma once
// A scene object: name, tag, layer, active flag, a place in a tree of
// objects, a transform relative to its parent, and its components.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Watched.h"
#include "platform/math/Vec.h"

namespace engine {

class Engine;

// Moves by the number of bodies and colliders an object carries at each
// transform write on it (they follow its place, size and active state); and
// the count of layer writes. While both stay, every body and collider is as
// its object is, and physics need not look at them before a step.
inline std::uint64_t gPhysicsMoves = 0;
inline WriteCount gLayerWrites;

class GameObject {
public:
    GameObject(Engine& engine, std::uint64_t id, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return *engine_; }
    std::uint64_t id() const { return id_; }  // unique for the run, never reused

    std::string name;
    std::string tag;       // "" when untagged
    Watched<int> layer{gLayerWrites, 0};  // physics layer, 0..15

    bool activeSelf() const { return active_; }
    // Kept up to date by setActive and setParent: every behaviour, body and
    // renderer asks it every pass, so it is one load, not a walk up the tree.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Re-parents the object, keeping its local transform.
    void setParent(GameObject* parent);

    // --- Transform. Positions in world units, angles in degrees
    // counter-clockwise, scales as factors. World values include the parents.
    Vec3 localPosition() const { return localPosition_; }
    float localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    // Inline, as the world setters of roots: physics writes every moved
    // body back each step.
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        touch();
    }
    void setLocalRotation(float degrees) {
        localRotation_ = degrees;
        touch();
    }
    void setLocalScale(Vec3 s) {  // a Vec2 converts with z = 0
        localScale_ = s;
        touch();
    }

    // A root's world values are its local ones, asked for by scripts and
    // physics every step: inline, without a call.
    Vec3 position() const { return parent_ ? worldPosition() : localPosition_; }  // world position
    float rotation() const { return parent_ ? worldRotation() : localRotation_; }  // world angle about z, degrees
    Vec3 lossyScale() const { return parent_ ? worldScale() : localScale_; }  // product of the local scales up the tree
    void setPosition(Vec3 world) {  // a Vec2 converts with z = 0
        if (parent_) setPositionUnderParent(world);
        else setLocalPosition(world);
    }
    void setRotation(float worldDegrees) {
        setLocalRotation(parent_ ? worldDegrees - parent_->rotation() : worldDegrees);
    }
    void rotate(float degrees) { setLocalRotation(localRotation_ + degrees); }
    // A local scale and a world place in one write (one stamp move, one pass
    // over the children): a falling body shrinks and drifts every step. The
    // place under a parent does not depend on the object's own scale.
    void setLocalScaleAndPosition(Vec3 scale, Vec3 world) {
        localScale_ = scale;
        setPosition(world);
    }
    // A root's place and angle in one write (one stamp move, one pass over
    // the children): physics writes back every body that moved or turned.
    void setRootPose(Vec3 position, float degrees) {
        localPosition_ = position;
        localRotation_ = degrees;
        touch();
    }
    // Maps a point from this object's local space to world space.
    Vec2 transformPoint(Vec2 local) const;

    // Counts every transform write on this object; physics uses it to see
    // which bodies a script has moved.
    std::uint32_t transformStamp() const { return transformStamp_; }

    // --- Components, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T> T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T> T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }

    bool persistent() const { return persistent_; }
    bool destroyPending() const { return destroyPending_; }
    int sceneIndex() const { return scene_; }  // which loaded scene made it

private:
    friend class Engine;
    friend class Behaviour;  // sleeps on the transform stamp
    friend class Collider;   // they count themselves in physicsLinks_
    friend class RigidBody;
    void touch() {
        ++transformStamp_;
        gPhysicsMoves += physicsLinks_;
        if (sleepers_) noteSleepMove(kUpdatePass);  // only the update pass sleeps on a transform
        if (!children_.empty()) touchChildren();
    }
    // Not inlined into itself: a level of its own loop would keep twice the
    // registers across every child's call. Only for an object with children.
    [[gnu::noinline]] void touchChildren();
    void setPositionUnderParent(Vec3 world);
    Vec3 worldPosition() const;
    Vec3 worldScale() const;
    // Out of line: inline, the walk up the tree is unrolled into every caller.
    float worldRotation() const;
    // Works out activeInHierarchy again here and under it.
    void refreshActive();

    Engine* engine_;
    std::uint64_t id_;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroyPending_ = false;
    bool freeing_ = false;  // being freed by the engine, in this pass
    int scene_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{};
    float localRotation_ = 0.0f;
    Vec3 localScale_{1.0f, 1.0f, 1.0f};
    std::uint32_t transformStamp_ = 0;
    std::uint32_t physicsLinks_ = 0;  // bodies and colliders on this object
    // Behaviours asleep on this transform: its writes may wake them.
    mutable std::uint32_t sleepers_ = 0;
};

inline bool Behaviour::sleeping() {
    if (wakeA_->value == seenA_ && (!wakeB_ || wakeB_->value == seenB_) &&
        (!wakeObject_ || wakeObject_->transformStamp_ == seenT_))
        return true;
    wake();
    return false;
}

inline bool Behaviour::stepSleeping() {
    if (stepWake_->value == stepSeen_) return true;
    stepWake_->dropSleeper(kStepPass);
    stepWake_ = nullptr;
    return false;
}

inline bool Behaviour::guiSleeping() {
    if (guiWake_->value == guiSeen_) return true;
    guiWake_->dropSleeper(kGuiPass);
    guiWake_ = nullptr;
    return false;
}

}  // namespace engine
