#pragma once
// Draws a frame's list (DrawList.h) over the picture the last frame left:
// for SDL's software renderer, only the rectangles whose content changed
// (each changed, new or gone thing's old and new bounds, merged until no
// two overlap) are drawn again, every layer that touches one, bottom to
// top, clipped to it. A change of the whole view (the first frame, a new
// size, a fade) draws everything. When the camera moves by whole pixels
// (a shake), the kept picture is moved by as much first and what it
// uncovers is drawn again, with whatever did not move with the camera.
//
// Exactness: SDL's software renderer samples a scaled image differently
// when a clip cuts it. Where the picture's pixels are at hand (SDL's
// software renderer on a 32-bit picture), images are blended here, each
// pixel of the picture on its own: unturned ones from a copy of the
// texture scaled to the drawn size (kept while the size holds; while it
// changes, sampled straight from the texture's own pixels, the same pixels
// such a copy has), turned and mirrored ones sampled
// from the texture's own pixels, each pixel's centre turned back. Without
// the pixels, SDL draws an unturned image that keeps its size from a copy
// at that size, and while its size changes its whole box lies in one
// changed rectangle. Translucent fills are blended here too: SDL's blended
// fill and its alpha-modulated blit are its slow paths.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include <SDL_render.h>

#include "platform/render/sdl/Blend.h"
#include "platform/render/sdl/DrawList.h"

namespace engine::sdl {

class Redraw {
public:
    explicit Redraw(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~Redraw();
    Redraw(const Redraw&) = delete;
    Redraw& operator=(const Redraw&) = delete;

    // Off: every frame is drawn whole (a GPU renderer's picture does not
    // last from one frame to the next).
    void keepPicture(bool on) { keep_ = on; }
    // With the picture kept: draw every frame whole all the same, as the
    // changed rectangles would draw it (to check them against).
    void wholeEveryFrame(bool on) { wholeAlways_ = on; }
    // The pixels the renderer draws on, and where the view lies in them;
    // null: translucent fills go through SDL.
    void drawsOn(SDL_Surface* surface, SDL_Point viewOrigin) {
        surface_ = surface;
        origin_ = viewOrigin;
    }

    // Why a frame was drawn whole.
    enum class Whole : std::uint8_t {
        kNot,     // drawn by rectangles
        kAsked,   // the first frame, a new size, the front end's layers changed, or every frame asked for
        kOrder,   // unchanged things changed order
        kShare,   // the changed rectangles cover most of the view
        kMove,    // the camera moved and the picture's pixels could not be moved
    };
    struct Stats {
        bool whole = false;     // everything drawn
        Whole why = Whole::kNot;
        SDL_Point moved{};      // whole pixels the kept picture was moved by (the camera's shake)
        bool fromUnder = false;  // made from the kept picture under the veil or the confetti
        int rectangles = 0;     // else: how many were drawn again
        std::int64_t pixels = 0;  // their area
        int ops = 0;            // draws made
    };

    // Draws frame (view w x h; the renderer's viewport is the view) and,
    // over it, layers(), which draws the front end's layers; whole: draw
    // everything (the layers changed). The list is kept for the next frame.
    void draw(DrawList& frame, int w, int h, bool whole, const std::function<void()>& layers);
    const Stats& stats() const { return stats_; }
    // The rectangles the last frame drew again, when not drawn whole.
    const std::vector<SDL_Rect>& rectangles() const { return rects_; }
    // The next frame is drawn whole.
    void forget() { last_.clear(), valid_ = false, underValid_ = false; }
    // Where the front end's layers lie this frame (view pixels): they stay
    // put while the camera moves the rest, so a move draws them again.
    void layersAt(const std::vector<SDL_Rect>& rects) { layerRects_ = rects; }

private:
    // matched_, lastUsed_: frame's things matched to last's by key.
    void match(const DrawList& frame, const DrawList& last);
    void markPrescaled(DrawList& frame);
    void changedRects(const DrawList& frame, const DrawList& last, SDL_Point moved, Whole& why);
    // A translucent fill over the whole view whose colour changes (the
    // dimming sheet, the scene fade) changes every pixel, and confetti
    // cross the board every frame: the picture of everything under the
    // veil, or else under the confetti, is kept apart (under_, drawn by the
    // same changed rectangles), and each frame's
    // rectangles are made from it (the veil blended over it once, or a
    // copy), then what lies above is drawn. The index of the topmost such
    // fill in frame, or -1.
    int veilOf(const DrawList& frame) const;
    // Brings the picture under ops [split, ...) up to this frame; false: it
    // could not be (draw the frame as usual).
    bool drawUnder(const DrawList& frame, std::size_t split);
    // The picture's area (view pixels) copied from the picture under.
    void copyUnder(const SDL_Rect& area);
    // An opaque fill written straight on the picture's pixels, clipped:
    // SDL's renderer queues each fill and sets its clip for it.
    void fillHere(const SDL_Rect& rect, SDL_Color colour, const SDL_Rect* clip);
    // The picture's area (view pixels) becomes the picture under the veil
    // with the veil's colour c blended over it, as blendFill does.
    void veilFrom(SDL_Color c, const SDL_Rect& area);
    // The kept picture's view moved by d whole pixels (what leaves the
    // view is lost; what it uncovers is left as it was).
    void movePicture(SDL_Point d);
    void mergeRects();
    void drawOp(const DrawList& list, const DrawOp& op, const SDL_Rect* clip);
    // rect (view pixels) within clip (or the view) as an area of the
    // picture's pixels, after what SDL has queued is drawn; false: nothing
    // of it to draw. True: the picture is locked until unlock().
    bool lockArea(const SDL_Rect& rect, const SDL_Rect* clip, SDL_Rect& area);
    void unlock();
    void blendFill(const SDL_Rect& rect, SDL_Color colour, const SDL_Rect* clip);
    struct Copy;
    // The texture drawn plainly at w x h, made once: the copy's pixels when
    // they can be blended here, else a texture. A texture whose user data
    // is set carries its own pixels (a blending::Pixels, SpriteCache's
    // sprites): those are taken, not read back.
    Copy* copyAt(SDL_Texture* texture, int w, int h);
    // Whether images are blended here, straight on the picture's pixels.
    bool blendsHere() const;
    // image: its pixels and pitch only are read, op.rect's size of them.
    // scaled: image is the texture's own pixels, sampled at op.rect's size.
    void blendImage(const SDL_Surface* image, const DrawOp& op, const SDL_Rect* clip, bool scaled = false);
    // The image (the texture's own pixels) scaled to op.rect, mirrored and
    // turned as op says, nearest to each pixel's centre.
    void blendTurned(const SDL_Surface* image, const DrawOp& op, const SDL_Rect* clip);
    void sweepCopies();

    SDL_Renderer* renderer_;
    bool keep_ = false;
    bool wholeAlways_ = false;
    SDL_Surface* surface_ = nullptr;
    SDL_Point origin_{};
    DrawList last_;
    bool valid_ = false;
    int w_ = 0, h_ = 0;
    Stats stats_;
    std::uint64_t frameNumber_ = 0;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> lastKeys_;  // last_'s keys, sorted, with their index
    std::vector<int> matched_;                  // per op of frame: the index in last_, or -1
    std::vector<char> lastUsed_;                // per op of last_: matched this frame
    std::vector<SDL_Rect> rects_;
    std::vector<SDL_Rect> layerRects_;
    SDL_Surface* under_ = nullptr;           // the picture under the veil, laid out as surface_
    SDL_Renderer* underRenderer_ = nullptr;  // SDL's drawing on it
    bool underValid_ = false;                // it shows lastUnder_
    bool drawingUnder_ = false, underFailed_ = false;
    DrawList below_, lastUnder_;             // what lies under: this frame, and as it was drawn there
    blending::Scratch scratch_;
    struct CopyKey {
        SDL_Texture* texture;
        int w, h;
        bool operator==(const CopyKey& o) const { return texture == o.texture && w == o.w && h == o.h; }
    };
    struct CopyHash {
        std::size_t operator()(const CopyKey& k) const {
            return std::hash<const void*>()(k.texture) ^ (static_cast<std::size_t>(k.w) << 20) ^ static_cast<std::size_t>(k.h);
        }
    };
    struct Copy {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;
        blending::Shown shown;  // of pixels
        std::uint64_t used = 0;
    };
    std::unordered_map<CopyKey, Copy, CopyHash> copies_;
};

}  // namespace engine::sdl
