#pragma once
// The ad identifiers of this build, from the build settings (ads/CMakeLists.txt).
namespace game {

inline constexpr const char* kEnglishAppId = PULLSHOT_ADMOB_APP_ID_ENGLISH;
inline constexpr const char* kEnglishBannerUnit = PULLSHOT_ADMOB_BANNER_ENGLISH;
inline constexpr const char* kEnglishInterstitialUnit = PULLSHOT_ADMOB_INTERSTITIAL_ENGLISH;
// The Japanese build's application and unit identifier: not a working one.
inline constexpr const char* kAdPlaceholder = PULLSHOT_ADMOB_PLACEHOLDER;
// The ad network's published sample units, used when testFlag is set.
inline constexpr const char* kSampleBannerUnit = PULLSHOT_ADMOB_SAMPLE_BANNER;
inline constexpr const char* kSampleInterstitialUnit = PULLSHOT_ADMOB_SAMPLE_INTERSTITIAL;
// Added to every request, after the SDK's emulator identifier.
inline constexpr const char* kAdTestDevice = PULLSHOT_ADMOB_TEST_DEVICE;

}  // namespace game
