/*
 * Keeps one Ad record per ad created, shared by two owners: the SDK object lists it for tests to
 * read, and the handle returned to the game writes loads, handlers, shows and destruction into it.
 * A load either completes inside the call or waits for finishLoading. A destroyed record stays
 * listed, but later loads, shows and closes do nothing to it.
 */
#include "platform/ads/ScriptedAdSdk.h"

namespace engine {

namespace {

using Ad = ScriptedAdSdk::Ad;

void load(Ad& ad, const AdRequest& request, bool atOnce) {
    if (ad.destroyed) return;
    ad.loads.push_back(request);
    ad.loading = !atOnce;
    // Loading again drops an ad that was ready: with atOnce false, isLoaded turns false until
    // finishLoading.
    ad.loaded = atOnce;
}

void destroyAd(Ad& ad) {
    ad.destroyed = true;
    ad.loading = ad.loaded = false;
}

class Banner final : public BannerAd {
public:
    Banner(std::shared_ptr<Ad> ad, std::shared_ptr<const bool> atOnce)
        : ad_(std::move(ad)), atOnce_(std::move(atOnce)) {}
    void loadAd(const AdRequest& request) override { load(*ad_, request, *atOnce_); }
    void destroy() override { destroyAd(*ad_); }

private:
    std::shared_ptr<Ad> ad_;
    // Read at each loadAd, so setLoadAtOnce also affects ads handed out before it was called.
    std::shared_ptr<const bool> atOnce_;
};

class Interstitial final : public InterstitialAd {
public:
    Interstitial(std::shared_ptr<Ad> ad, std::shared_ptr<const bool> atOnce)
        : ad_(std::move(ad)), atOnce_(std::move(atOnce)) {}
    void addClosedHandler(AdClosedHandler handler) override {
        if (!ad_->destroyed) ad_->closedHandlers.push_back(std::move(handler));
    }
    void loadAd(const AdRequest& request) override { load(*ad_, request, *atOnce_); }
    bool isLoaded() const override { return ad_->loaded; }
    void show() override {
        if (!ad_->loaded) return;
        // One load serves one show: another show does nothing until a new load finishes.
        ad_->loaded = false;
        ++ad_->shows;
    }
    void destroy() override { destroyAd(*ad_); }

private:
    std::shared_ptr<Ad> ad_;
    std::shared_ptr<const bool> atOnce_;
};

}  // namespace

std::shared_ptr<BannerAd> ScriptedAdSdk::createBanner(const std::string& unitId, AdSize size, AdPosition position) {
    auto ad = std::make_shared<Ad>();
    ad->banner = true;
    ad->unitId = unitId;
    ad->size = size;
    ad->position = position;
    banners_.push_back(ad);
    return std::make_shared<Banner>(std::move(ad), loadAtOnce_);
}

std::shared_ptr<InterstitialAd> ScriptedAdSdk::createInterstitial(const std::string& unitId) {
    auto ad = std::make_shared<Ad>();
    ad->unitId = unitId;
    interstitials_.push_back(ad);
    return std::make_shared<Interstitial>(std::move(ad), loadAtOnce_);
}

void ScriptedAdSdk::finishLoading() {
    for (const auto* list : {&banners_, &interstitials_})
        for (const auto& ad : *list)
            if (ad->loading) {
                ad->loading = false;
                ad->loaded = true;
            }
}

void ScriptedAdSdk::close(Ad& ad) {
    if (ad.destroyed) return;
    // Walks a copy, since a handler may call addClosedHandler and grow the original; one added
    // that way first runs at the next close.
    const std::vector<AdClosedHandler> handlers = ad.closedHandlers;
    for (const auto& h : handlers) h(&ad, AdEventArgs{});
}

}  // namespace engine
