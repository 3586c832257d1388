#pragma once
// The sprites' textures by id, loaded from <folder>/<id>.png on first use.
// A sprite without a file is drawn as a visible placeholder, with one
// warning per id, so a missing image shows instead of vanishing.
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <SDL_pixels.h>
#include <SDL_render.h>

#include "platform/render/sdl/Blend.h"

namespace engine::sdl {

class SpriteCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        SDL_Color average{255, 255, 255, 255};  // of the opaque pixels: tints the trail behind it
        bool placeholder = false;
        // Every pixel fully opaque: drawn untinted, it is copied without
        // blending (SDL's software blend is its slow path).
        bool opaque = false;
        // Every pixel the same colour (a plain sheet): drawn unturned, it is
        // a filled rectangle of that colour.
        bool flat = false;
        SDL_Color flatColour{};
        // For the software renderer: the texture's pixels as read, kept (and
        // set as the texture's user data) so that the picture's own blending
        // takes them without reading the texture back.
        std::shared_ptr<blending::Pixels> pixels;
    };

    // imagePixelsPerUnit: the resolution the images were made at.
    SpriteCache(SDL_Renderer* renderer, std::filesystem::path folder, float imagePixelsPerUnit, std::ostream& warnings);

    // For SDL's software renderer, which scales every sprite it draws at a
    // size other than its own: images load at the size they are drawn, and
    // a pixel more or less is taken without filtering.
    void drawnBySoftware(bool software);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    const Entry& get(const std::string& id);
    // The entry if the image is loaded, else null (nothing is read).
    const Entry* find(const std::string& id) const {
        const auto it = entries_.find(id);
        return it == entries_.end() ? nullptr : &it->second;
    }
    std::size_t loaded() const { return entries_.size(); }
    // Loads the images of these ids that are not loaded yet, reading them
    // on several threads: a screen full of new sprites (the menu's first
    // frame) is up sooner.
    void preload(const std::vector<std::string>& ids);

    // The resolution sprites are drawn at now. Images finer than that load
    // scaled down to it: less memory, and smoother than shrinking while
    // drawing. A view that grows past what was loaded loads them again.
    void drawnAt(float pixelsPerUnit);
    // The resolution images load at for sprites drawn at drawnPpu.
    static float loadResolution(float imagePixelsPerUnit, float drawnPpu, bool software);

    struct Decoded {
        SDL_Surface* surface = nullptr;  // in the textures' format, at the loaded resolution
        SDL_Color average{255, 255, 255, 255};
        bool opaque = false;
        bool flat = false;
        SDL_Color flatColour{};
        std::string error;
    };

    // Images read ahead on threads of their own before there is a renderer
    // to make their textures: the first screen's images are read while the
    // window opens. adopt() waits for them and makes the textures.
    class Prefetch {
    public:
        Prefetch(std::filesystem::path folder, float imagePixelsPerUnit, float loadPixelsPerUnit,
                 std::vector<std::string> ids);
        ~Prefetch();
        Prefetch(const Prefetch&) = delete;
        Prefetch& operator=(const Prefetch&) = delete;

    private:
        friend class SpriteCache;
        void join();
        std::filesystem::path folder_;
        float loadPpu_;
        std::vector<std::string> ids_;
        std::vector<Decoded> decoded_;
        std::vector<std::thread> threads_;
    };
    void adopt(Prefetch& prefetch);

    // Reads images as get() would read them now, on any thread: the folder
    // and the resolution are fixed when it is made.
    struct Reader {
        std::filesystem::path folder;
        float scale;    // of the images' own resolution
        float loadPpu;  // the resolution it reads at
        Decoded operator()(const std::string& id) const;
    };
    Reader reader() const { return {folder_, loadPpu_ / imagePpu_, loadPpu_}; }
    // SDL makes each pixel format once and shares it between surfaces. Made
    // here, before any reading thread starts, the threads only ever see
    // finished formats, and none is freed under them. Call before starting one.
    static void holdPixelFormats();
    bool has(const std::string& id) const { return entries_.count(id) != 0; }
    // Takes an image a reader read at loadPpu: made into a texture while
    // images still load at that resolution and it is not loaded yet, else
    // freed.
    void adoptDecoded(const std::string& id, Decoded decoded, float loadPpu);

private:
    Decoded decode(const std::string& id) const;
    const Entry& upload(const std::string& id, Decoded decoded);
    SDL_Texture* placeholder();
    void clear();

    SDL_Renderer* renderer_;
    std::filesystem::path folder_;
    float imagePpu_;
    float loadPpu_;  // the resolution of the loaded textures
    bool software_ = false;
    SDL_ScaleMode scaleMode_ = SDL_ScaleModeLinear;
    std::ostream& warnings_;
    std::unordered_map<std::string, Entry> entries_;
    SDL_Texture* placeholder_ = nullptr;
};

}  // namespace engine::sdl
