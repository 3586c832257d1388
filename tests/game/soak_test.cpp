// A short soak: random shots over every stage through the menu and the
// overlays' buttons; nothing outlives its scene, no status sticks, and
// memory stays flat after the warm-up. (The long run: tools/soak.)
#include <gtest/gtest.h>

#include "tools/soak/Soak.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // their shadow memory and quarantine grow on their own
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

TEST(Soak, RandomShotsThroughTheSceneFlowLeaveNothingBehind) {
    soak::Options opt;
    opt.shots = 150;
    opt.seed = 1;
    opt.checkRss = !kSanitized;
    const soak::Report r = soak::run(opt);
    EXPECT_TRUE(r.ok()) << soak::format(r);
    EXPECT_EQ(r.shots, opt.shots);
    // The run went down every road of the scene flow.
    EXPECT_GT(r.clears, 0);
    EXPECT_GT(r.misses, 0);
    EXPECT_GT(r.next, 0);
    EXPECT_GT(r.retry, 0);
    EXPECT_GT(r.menu, 0);
}

}  // namespace
