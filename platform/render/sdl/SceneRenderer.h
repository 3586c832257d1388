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
#include "platform/render/sdl/PoseHistory.h"
#include "platform/render/sdl/SpriteCache.h"
#include "platform/render/sdl/Springs.h"
#include "platform/render/sdl/Trails.h"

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
        int cached = 0;   // of them, copied from the still layers' picture
        int culled = 0;   // off the view, not drawn
        int trails = 0;
    };

    // poses: null draws every object where it is now.
    SceneRenderer(SDL_Renderer* renderer, SpriteCache& sprites, const PoseHistory* poses);

    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // The background, then the scene, into the renderer's viewport, which
    // is the view.
    void draw(Engine& engine, const SDL_Rect& view, SDL_Color background);
    const Counts& counts() const { return counts_; }

    // The sprites the next frame will show, before any is drawn (and before
    // there is a renderer): their images can be read ahead.
    static std::vector<std::string> spritesOnView(Engine& engine, Vec2 viewSize);
    static bool onView(const SpriteRenderer& sprite, const Pose& pose, const Camera& camera, Vec2 viewSize);

    // For SDL's software renderer, where blending large sprites is most of
    // a frame: the sprites at the bottom of the order that have not changed
    // since the last frame are drawn once into a picture of their own,
    // which is then copied whole, unblended, until one of them changes;
    // while the camera shakes it is copied shifted.
    void cacheStillLayers(bool on) { cacheOn_ = on; }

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

    // One sprite as it is drawn this frame.
    struct Drawn {
        SDL_Texture* texture = nullptr;  // null: a trail, drawn anew each frame
        SDL_FRect dst{};
        double angle = 0.0;
        int flip = 0;
        Uint32 tint = 0;
        bool opaque = false;  // the image has no transparent pixel
    };

    void gather(Engine& engine);
    Drawn place(const Item& item, const SpriteCache::Entry& image, Vec2 centre, float pixelsPerUnit);
    void drawSprite(const Drawn& d);
    void fillOpaque(const SDL_Rect& rect, SDL_Color colour);
    void drawTrail(const Item& item, double now, const Camera& camera, Vec2 viewSize, float pixelsPerUnit);
    // How many of this frame's first sprites the cache holds, after
    // rebuilding it if need be; 0 draws everything directly.
    std::size_t useCache(const SDL_Rect& view, SDL_Color background);
    // How many of now's first sprites are before's, all moved alike by
    // shift (that of the first pair).
    static std::size_t sameRun(const std::vector<Drawn>& before, const std::vector<Drawn>& now, Vec2& shift);

    SDL_Renderer* renderer_;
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
    std::vector<Drawn> drawn_, previous_, cached_;  // what is drawn this frame, bottom first, trails included
    std::vector<std::size_t> drawnItem_;            // the item of each in items_
    std::vector<std::size_t> visible_;              // items on the view
    std::vector<const SpriteCache::Entry*> images_;  // their images, null when not loaded (and for trails)
    std::vector<std::string> wanted_;               // the sprites of those not loaded
    bool cacheOn_ = false;
    SDL_Texture* cache_ = nullptr;
    int cacheW_ = 0, cacheH_ = 0;
    SDL_Color cacheBackground_{};
    std::vector<RibbonPoint> ribbon_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine::sdl
