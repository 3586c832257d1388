#pragma once
// What the game is drawn on: a resizable window (portrait 9:16 to begin
// with, sharp on high-DPI screens), or an offscreen picture drawn by SDL's
// software renderer for screenshots and benchmarks. Either way the view is
// the letterboxed 9:16 part, drawn in output pixels.
#include <filesystem>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include <SDL_pixels.h>
#include <SDL_render.h>
#include <SDL_video.h>

#include "platform/render/sdl/Letterbox.h"

namespace engine::sdl {

struct WindowOptions {
    Vec2 size{};            // window points; 0: as tall as fits the display
    bool software = false;  // SDL's software renderer instead of the GPU's
    bool vsync = true;
    const char* title = "Pullshot";
};

class Screen {
public:
    // SDL's video must be initialised. Null with the reason on failure.
    static std::unique_ptr<Screen> openWindow(const WindowOptions& options, std::string* error);
    static std::unique_ptr<Screen> offscreen(int width, int height, std::string* error);
    // The window points a new window takes when no size is asked for: as
    // tall as fits the display, 9:16. SDL's video must be initialised.
    static Vec2 defaultWindowSize();
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }  // null offscreen
    const Letterbox& letterbox() const { return box_; }
    // After the window changed size; true if the view did.
    bool refresh();
    bool vsync() const { return vsync_; }
    bool software() const { return software_; }  // SDL's software renderer draws
    int refreshRate() const;  // Hz of the window's display, 60 when unknown
    std::string rendererName() const;

    // Starts a frame: drawing confined to the view, which the frame then
    // fills, and the bars black (clearBars: cleared now).
    void begin(bool clearBars = true);
    // The pixels SDL's software renderer draws on (the window's surface,
    // or the offscreen picture); null with any other renderer.
    SDL_Surface* pixels() const;
    void present();
    // Shows only these rectangles of the view (the rest is as last shown),
    // where SDL's software renderer draws a window; elsewhere as present().
    void present(const std::vector<SDL_Rect>& changed);
    // The output as it has been drawn since begin(), before present(): 8-bit
    // RGBA, rows top to bottom. False with the reason in error.
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error) const;

private:
    Screen() = default;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen target
    SDL_Renderer* renderer_ = nullptr;
    Letterbox box_;
    bool vsync_ = false;
    bool software_ = false;
    std::vector<SDL_Rect> shown_;
};

}  // namespace engine::sdl
