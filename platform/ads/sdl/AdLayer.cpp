/*
 * Draws the local network's banner and interstitial, and decides which presses belong to them.
 * Drawing and press testing both take their geometry from layout(), using the view size that
 * draw() saved, so a press is tested against what was last drawn. The ads' state stays in the
 * network: it is asked afresh on each draw and press, and a press on the close button is passed
 * back to it.
 */
#include "platform/ads/sdl/AdLayer.h"

#include <cmath>

#include "platform/ads/LocalAdNetwork.h"
#include "platform/render/sdl/Label.h"
#include "platform/render/sdl/Shapes.h"
#include "platform/render/sdl/SpriteCache.h"

namespace engine::sdl {

namespace {
// A phone's smart banner is 50 of the 800 or so density-independent
// points of a portrait screen.
constexpr float kBannerHeight = 50.0f / 800.0f;  // of the view's height
constexpr float kCardMargin = 0.06f;              // of the view's width, around the interstitial's card
constexpr float kCloseRadius = 0.045f;            // of the view's width
constexpr float kCloseReach = 1.6f;               // presses this many radii from its centre count

constexpr SDL_Color kPaper{246, 244, 239, 255};
constexpr SDL_Color kInk{40, 40, 48, 255};
constexpr SDL_Color kMuted{110, 110, 120, 255};
constexpr SDL_Color kBadge{250, 199, 64, 255};
constexpr SDL_Color kShade{0, 0, 0, 190};
constexpr SDL_Color kRule{200, 196, 188, 255};

int px(float v) { return static_cast<int>(std::lround(v)); }
}  // namespace

AdLayer::AdLayer(SDL_Renderer* renderer, LocalAdNetwork& network, SpriteCache& sprites)
    : renderer_(renderer), network_(network), sprites_(sprites), banner_(renderer, true) {}

// A 400 by 800 view gives a banner 50 high from y 750, a card at (24, 96) sized 352 by 608, and a
// close button of radius 18 centred at (347.2, 124.8). GameView takes the banner's box from here
// too, to know which area to redraw.
AdLayer::Layout AdLayer::layout(Vec2 v) {
    Layout l;
    const float bannerH = std::round(v.y * kBannerHeight);
    l.banner = {0.0f, v.y - bannerH, v.x, bannerH};
    const float m = v.x * kCardMargin;
    l.card = {m, v.y * 0.12f, v.x - 2.0f * m, v.y * 0.76f};
    l.closeRadius = v.x * kCloseRadius;
    // The inset equals kCloseReach radii, so the area that takes presses just touches the card's
    // top and right edges without passing them.
    l.closeCentre = {l.card.x + l.card.w - 1.6f * l.closeRadius, l.card.y + 1.6f * l.closeRadius};
    return l;
}

bool AdLayer::claim(Vec2 p) {
    const Layout l = layout(viewSize_);
    // The interstitial comes first because it lies over the banner. It takes the press even when
    // that misses the close button.
    if (network_.interstitialShowing()) {
        if ((p - l.closeCentre).length() <= kCloseReach * l.closeRadius) network_.close();
        return true;
    }
    // Height alone decides: the banner spans the view's full width and ends at its bottom edge.
    return network_.bannerShown() && p.y >= l.banner.y;
}

void AdLayer::draw(const Letterbox& box) {
    viewSize_ = box.viewSize();
    const Layout l = layout(viewSize_);
    if (network_.bannerShown()) {
        const SDL_Rect at{px(l.banner.x), px(l.banner.y), px(l.banner.w), px(l.banner.h)};
        // Painted from the origin at the rounded size, because the picture has its own
        // coordinates; only at places it in the view.
        banner_.draw(at, 0, [&] { paintBanner({0.0f, 0.0f, static_cast<float>(at.w), static_cast<float>(at.h)}); });
    }
    if (network_.interstitialShowing()) drawInterstitial(l, box);
}

void AdLayer::drawLabel(const char* id, Vec2 centre, int pixelHeight, SDL_Color colour) {
    // Needs the sdl:: qualifier: inside the class the plain name finds this member, which hides
    // the free function.
    sdl::drawLabel(renderer_, sprites_, id, centre, pixelHeight, colour);
}

void AdLayer::paintBanner(const SDL_FRect& b) {
    fillRect(renderer_, b.x, b.y, b.w, b.h, kPaper);
    fillRect(renderer_, b.x, b.y, b.w, std::fmax(1.0f, b.h * 0.04f), kRule);
    const float badgeH = b.h * 0.5f, badgeW = badgeH * 1.7f;
    const float bx = b.x + b.h * 0.3f, by = b.y + 0.5f * (b.h - badgeH);
    fillRoundedRect(renderer_, bx, by, badgeW, badgeH, badgeH * 0.2f, kBadge);
    drawLabel("label_ad", {bx + 0.5f * badgeW, by + 0.5f * badgeH}, px(badgeH * 0.72f), kInk);
    // Centred in the space right of the badge: in a banner 400 by 50 the badge ends at 57.5, so
    // the label's centre is at 228.75.
    drawLabel("label_sample_banner", {b.x + 0.5f * (b.w + badgeW + b.h * 0.3f), b.y + 0.5f * b.h},
                      px(b.h * 0.34f), kMuted);
}

void AdLayer::drawInterstitial(const Layout& l, const Letterbox& box) {
    // The shade covers the bars too: the ad is full-screen.
    const PixelRect& v = box.view();
    // A null viewport means the whole output, so the shade reaches past the view. The view must be
    // set again before the card is drawn, as the card's coordinates count from the view's corner.
    SDL_RenderSetViewport(renderer_, nullptr);
    const Vec2 out{box.windowSize().x * box.pixelRatio().x, box.windowSize().y * box.pixelRatio().y};
    fillRect(renderer_, 0.0f, 0.0f, out.x, out.y, kShade);
    const SDL_Rect view{v.x, v.y, v.w, v.h};
    SDL_RenderSetViewport(renderer_, &view);

    const SDL_FRect& c = l.card;
    fillRoundedRect(renderer_, c.x, c.y, c.w, c.h, c.w * 0.04f, kPaper);
    const float band = c.h * 0.09f;
    fillRoundedRect(renderer_, c.x, c.y, c.w, band, c.w * 0.04f, kBadge);
    // Squares off the band's lower corners, leaving only the top ones rounded like the card's.
    // Half the band must stay taller than the corner radius: 27 against 14 pixels in a 400 by 800
    // view.
    fillRect(renderer_, c.x, c.y + band * 0.5f, c.w, band * 0.5f, kBadge);
    drawLabel("label_advertisement", {c.x + 0.5f * c.w, c.y + 0.5f * band}, px(band * 0.5f), kInk);
    drawLabel("label_sample_ad", {c.x + 0.5f * c.w, c.y + 0.42f * c.h}, px(c.h * 0.07f), kInk);
    drawLabel("label_local_network", {c.x + 0.5f * c.w, c.y + 0.52f * c.h}, px(c.h * 0.03f), kMuted);
    drawLabel("label_close_hint", {c.x + 0.5f * c.w, c.y + 0.9f * c.h}, px(c.h * 0.03f), kMuted);

    const Vec2 cc = l.closeCentre;
    const float r = l.closeRadius;
    fillCircle(renderer_, cc, r, kInk);
    // Each arm's end lies about 0.64 radii from the centre, which keeps the cross inside the
    // circle.
    const float arm = r * 0.45f, thick = r * 0.22f;
    fillLine(renderer_, {cc.x - arm, cc.y - arm}, {cc.x + arm, cc.y + arm}, thick, kPaper);
    fillLine(renderer_, {cc.x - arm, cc.y + arm}, {cc.x + arm, cc.y - arm}, thick, kPaper);
}

}  // namespace engine::sdl
