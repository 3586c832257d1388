#pragma once
// Draws what the engine's objects show through its main camera: sprites in
// sorting order (then farther z first, then creation order), turned and
// scaled with their objects, and the trails as fading ribbons under their
// objects' sprites. Objects are drawn where the pose history puts them
// between the last two physics steps.
#include <cstdint>
#include <string>
#include <vector>

#include <SDL_render.h>

#include "platform/math/Vec.h"
#include "platform/render/sdl/DrawList.h"
#include "platform/render/sdl/PoseHistory.h"
#include "platform/render/sdl/SpriteCache.h"
#include "platform/render/sdl/Springs.h"
#include "platform/render/sdl/Trails.h"
#include "platform/render/sdl/ViewCamera.h"

namespace engine {
class Camera;
class Component;
class Engine;
class SpriteRenderer;
class GameObject;
struct TypeInfo;
}  // namespace engine

namespace engine::sdl {

class SceneRenderer {
public:
    struct Counts {
        int sprites = 0;  // shown
        int culled = 0;   // off the view, not drawn
        int trails = 0;
    };

    // poses: null draws every object where it is now.
    SceneRenderer(SpriteCache& sprites, const PoseHistory* poses);

    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // The background, then the scene as camera shows it (updated for this
    // frame), added to the frame's list: view is the renderer's viewport.
    void build(Engine& engine, const SDL_Rect& view, SDL_Color background, const ViewCamera& camera, DrawList& out);
    const Counts& counts() const { return counts_; }

    // The sprites the next frame will show, before any is drawn (and before
    // there is a renderer): their images can be read ahead.
    static std::vector<std::string> spritesOnView(Engine& engine, Vec2 viewSize);
    static bool onView(const SpriteRenderer& sprite, const Pose& pose, const Camera& camera, Vec2 viewSize);
    // centre: the sprite's centre in view pixels.
    static bool onView(const SpriteRenderer& sprite, const Pose& pose, Vec2 centre, float pixelsPerUnit, Vec2 viewSize);

private:
    struct Item {
        int order;
        float z;
        int kind;  // trails under the sprites of the same order
        std::size_t sequence;
        const Component* component;
        const GameObject* object;
        Pose pose;
    };

    void gather(Engine& engine);
    void place(const Item& item, const SpriteCache::Entry& image, Vec2 centre, float pixelsPerUnit, int w, int h,
               DrawList& out);
    void addTrail(const Item& item, double now, const ViewCamera& camera, float pixelsPerUnit, int w, int h,
                  DrawList& out);

    SpriteCache& sprites_;
    const PoseHistory* poses_;
    const TypeInfo* spriteType_ = nullptr;
    const TypeInfo* trailType_ = nullptr;
    const TypeInfo* springType_ = nullptr;
    Springs springs_;
    Trails trails_;
    std::uint64_t pass_ = 0;
    Counts counts_;
    std::vector<Item> items_;
    std::vector<std::size_t> visible_;              // items on the view
    std::vector<const SpriteCache::Entry*> images_;  // their images, null when not loaded (and for trails)
    std::vector<std::string> wanted_;               // the sprites of those not loaded
    std::vector<RibbonPoint> ribbon_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine::sdl
