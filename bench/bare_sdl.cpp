// The yardstick of the game's cold start and memory: a bare SDL2 program
// that opens the same window as the game, with the same renderer, presents
// one frame and leaves. It prints what pullshot play --timings prints.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <SDL.h>

namespace {
using Clock = std::chrono::steady_clock;
const Clock::time_point kProgramStart = Clock::now();

long peakMemoryKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}
}  // namespace

int main(int argc, char** argv) {
    int w = 0, h = 0;
    bool software = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2) w = h = 0;
        } else if (std::strcmp(argv[i], "--software") == 0) {
            software = true;
        } else {
            std::fprintf(stderr, "usage: pullshot_bare_sdl [--size WxH] [--software]\n");
            return 2;
        }
    }
    SDL_SetHint(SDL_HINT_APP_NAME, "Pullshot");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "pullshot_bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    if (w <= 0 || h <= 0) {
        // As the game sizes its window: 85% of the usable display height, 9:16.
        SDL_Rect usable;
        h = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 ? usable.h * 85 / 100 : 800;
        w = h * 9 / 16;
    }
    SDL_Window* window = SDL_CreateWindow("Pullshot", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = nullptr;
    if (window && !software)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "pullshot_bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 59, 51, 85, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::printf("first frame: %.1f ms after the program started\n",
                std::chrono::duration<double, std::milli>(Clock::now() - kProgramStart).count());
    std::printf("peak memory: %.1f MiB\n", static_cast<double>(peakMemoryKiB()) / 1024.0);
    std::fflush(stdout);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
