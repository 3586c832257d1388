// A check of the web toolchain in a real browser, built like the game: an
// SDL window letterboxed 9:16 in the page's canvas, a Box2D ball falling
// onto a floor, a generated PNG (SDL_image) and WAV (SDL_mixer) from the
// data file, touches mapped to world units as the game maps them, a launch
// counter in the IndexedDB save folder, and a status for the browser test.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <box2d/box2d.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

extern "C" void pullshot_web_status(const char* json);
extern "C" void pullshot_web_sync_save(void);

namespace {

constexpr float kOrthoSize = 7.0f;  // world units from the view's centre to its top
constexpr float kAspect = 9.0f / 16.0f;
constexpr float kStep = 0.02f;      // seconds per physics step
constexpr float kBallRadius = 0.5f; // world units

struct View {
    float x = 0, y = 0, w = 0, h = 0;  // output pixels
    float pixelsPerUnit() const { return h / (2 * kOrthoSize); }
};

struct Probe {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* disc = nullptr;
    Mix_Chunk* tone = nullptr;
    std::string rendererName;
    std::string problems;  // what did not work, for the status
    b2World world{b2Vec2(0.0f, -10.0f)};
    b2Body* ball = nullptr;
    float accumulator = 0;
    Uint64 lastTicks = 0;
    unsigned long frames = 0;
    double time = 0;
    int launches = 0;
    int fingers = 0;  // touches that arrived as touches, not as mouse events
    int presses = 0;
    b2Vec2 press{0, 0}, release{0, 0};
    bool held = false;
    int sounds = 0;
};

View view(const Probe& p) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(p.renderer, &ow, &oh);
    View v;
    v.w = std::min<float>(ow, oh * kAspect);
    v.h = v.w / kAspect;
    v.x = (ow - v.w) / 2;
    v.y = (oh - v.h) / 2;
    return v;
}

// A mouse position in window points to world units.
b2Vec2 toWorld(const Probe& p, int x, int y) {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(p.window, &ww, &wh);
    SDL_GetRendererOutputSize(p.renderer, &ow, &oh);
    const View v = view(p);
    const float px = x * static_cast<float>(ow) / ww, py = y * static_cast<float>(oh) / wh;
    return {(px - v.x - v.w / 2) / v.pixelsPerUnit(), -(py - v.y - v.h / 2) / v.pixelsPerUnit()};
}

SDL_FRect toScreen(const View& v, b2Vec2 centre, float halfW, float halfH) {
    const float s = v.pixelsPerUnit();
    return {v.x + v.w / 2 + (centre.x - halfW) * s, v.y + v.h / 2 - (centre.y + halfH) * s, 2 * halfW * s,
            2 * halfH * s};
}

std::string savePath() {
    const char* dir = std::getenv("PULLSHOT_DATA_DIR");
    return std::string(dir ? dir : ".") + "/probe.txt";
}

void countLaunch(Probe& p) {
    std::ifstream in(savePath());
    in >> p.launches;
    ++p.launches;
    std::ofstream out(savePath(), std::ios::trunc);
    out << p.launches << "\n";
    out.close();
    if (out) pullshot_web_sync_save();
    else p.problems += "save not written; ";
}

void publish(const Probe& p) {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(p.window, &ww, &wh);
    SDL_GetRendererOutputSize(p.renderer, &ow, &oh);
    const b2Vec2 ball = p.ball->GetPosition();
    char json[1024];
    std::snprintf(json, sizeof json,
                  "{\"frames\":%lu,\"time\":%.3f,\"renderer\":\"%s\",\"window\":[%d,%d],\"output\":[%d,%d],"
                  "\"ball\":[%.3f,%.3f],\"ballAwake\":%s,\"launches\":%d,\"fingers\":%d,\"presses\":%d,"
                  "\"press\":[%.3f,%.3f],\"release\":[%.3f,%.3f],\"sounds\":%d,\"problems\":\"%s\"}",
                  p.frames, p.time, p.rendererName.c_str(), ww, wh, ow, oh, ball.x, ball.y,
                  p.ball->IsAwake() ? "true" : "false", p.launches, p.fingers, p.presses, p.press.x, p.press.y,
                  p.release.x, p.release.y, p.sounds, p.problems.c_str());
    pullshot_web_status(json);
}

void frame(void* arg) {
    Probe& p = *static_cast<Probe*>(arg);
    const Uint64 now = SDL_GetTicks64();
    const float dt = std::min(0.25f, (now - p.lastTicks) / 1000.0f);
    p.lastTicks = now;
    p.time += dt;

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_FINGERDOWN) ++p.fingers;
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
            p.press = p.release = toWorld(p, e.button.x, e.button.y);
            p.held = true;
            ++p.presses;
            if (p.tone && Mix_PlayChannel(-1, p.tone, 0) >= 0) ++p.sounds;
        } else if (e.type == SDL_MOUSEMOTION && p.held) {
            p.release = toWorld(p, e.motion.x, e.motion.y);
        } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
            p.release = toWorld(p, e.button.x, e.button.y);
            p.held = false;
        }
    }

    for (p.accumulator += dt; p.accumulator >= kStep; p.accumulator -= kStep) p.world.Step(kStep, 8, 3);

    const View v = view(p);
    SDL_SetRenderDrawColor(p.renderer, 59, 51, 85, 255);
    SDL_RenderClear(p.renderer);
    SDL_SetRenderDrawColor(p.renderer, 120, 170, 120, 255);
    const SDL_FRect floor = toScreen(v, {0, 0}, kAspect * kOrthoSize, kOrthoSize);
    SDL_RenderFillRectF(p.renderer, &floor);
    SDL_SetRenderDrawColor(p.renderer, 70, 60, 50, 255);
    const SDL_FRect ground = toScreen(v, {0, -6.5f}, kAspect * kOrthoSize, 0.5f);
    SDL_RenderFillRectF(p.renderer, &ground);
    const SDL_FRect ball = toScreen(v, p.ball->GetPosition(), kBallRadius, kBallRadius);
    SDL_RenderCopyF(p.renderer, p.disc, nullptr, &ball);
    if (p.presses > 0) {
        SDL_SetRenderDrawColor(p.renderer, 240, 240, 255, 255);
        const SDL_FRect a = toScreen(v, p.press, 0.15f, 0.15f), b = toScreen(v, p.release, 0.1f, 0.1f);
        SDL_RenderFillRectF(p.renderer, &a);
        SDL_RenderFillRectF(p.renderer, &b);
    }
    SDL_RenderPresent(p.renderer);
    ++p.frames;
    publish(p);
}

}  // namespace

int main() {
    // On main's stack, as the game keeps its session on playCommand's: the
    // main loop below never returns, so the stack stays as it is.
    Probe probe;
    Probe* p = &probe;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "probe: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    // Resizable, so that SDL takes its size from the canvas's CSS size.
    p->window = SDL_CreateWindow("probe", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 360, 640,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    p->renderer = SDL_CreateRenderer(p->window, -1, SDL_RENDERER_ACCELERATED);
    if (!p->renderer) p->renderer = SDL_CreateRenderer(p->window, -1, SDL_RENDERER_SOFTWARE);
    if (!p->window || !p->renderer) {
        std::fprintf(stderr, "probe: no window or renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(p->renderer, &info);
    p->rendererName = info.name;

    if (SDL_Surface* s = IMG_Load("/assets/disc.png")) {
        p->disc = SDL_CreateTextureFromSurface(p->renderer, s);
        SDL_FreeSurface(s);
    } else {
        p->problems += "no disc.png; ";
    }
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024) != 0) p->problems += "no audio; ";
    else if (!(p->tone = Mix_LoadWAV("/assets/tone.wav"))) p->problems += "no tone.wav; ";

    b2BodyDef ground;
    ground.position.Set(0.0f, -6.5f);
    b2PolygonShape groundBox;
    groundBox.SetAsBox(kAspect * kOrthoSize, 0.5f);
    p->world.CreateBody(&ground)->CreateFixture(&groundBox, 0.0f);
    b2BodyDef ballDef;
    ballDef.type = b2_dynamicBody;
    ballDef.position.Set(0.0f, 5.0f);
    p->ball = p->world.CreateBody(&ballDef);
    b2CircleShape circle;
    circle.m_radius = kBallRadius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1.0f;
    fixture.restitution = 0.3f;
    p->ball->CreateFixture(&fixture);

    countLaunch(*p);
    p->lastTicks = SDL_GetTicks64();
    // Paced by requestAnimationFrame; simulate_infinite_loop leaves main
    // here for good without unwinding its stack.
    emscripten_set_main_loop_arg(frame, p, 0, 1);
    return 0;
}
