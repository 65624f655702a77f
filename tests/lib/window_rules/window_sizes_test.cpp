// Window "main"'s sizes fitted to its monitor's work area.
#include "lib/window_rules/window_sizes.h"

#include <gtest/gtest.h>

#include <vector>

namespace tv {
namespace {

constexpr WindowSizes kAsked{{1440, 640}, {1024, 480}};

TEST(WindowSizes, TheMinimumAndTheFirstSizeFitTheWorkAreaAtAnyScale) {
  struct Case {
    const char* name;
    WindowSize work_area;
    WindowSize frame;
    WindowSizes want;
  };
  const std::vector<Case> cases = {
      {"1920x1200 at scale 1", {1920, 1200}, {0, 0}, kAsked},
      {"1920x1200 at scale 2, no panels", {960, 600}, {0, 0}, {{960, 600}, {960, 480}}},
      // GNOME's top bar takes 32 px of the work area, the title bar 37 px of the window.
      {"1920x1200 at scale 2 under GNOME", {960, 568}, {0, 37}, {{960, 531}, {960, 480}}},
      {"2560x1440 at scale 2", {1280, 720}, {0, 0}, {{1280, 640}, {1024, 480}}},
      {"1366x768 with a side panel and a frame", {1300, 740}, {2, 38}, {{1298, 640}, {1024, 480}}},
      {"3840x2160 at scale 3", {1280, 720}, {0, 0}, {{1280, 640}, {1024, 480}}},
      {"a small screen, both sides short", {800, 450}, {0, 30}, {{800, 420}, {800, 420}}},
      {"the first size exactly the room", {1440, 640}, {0, 0}, kAsked},
      {"no monitor known", {0, 0}, {0, 0}, kAsked},
      {"only the height known", {0, 400}, {0, 0}, {{1440, 400}, {1024, 400}}},
      {"a frame that fills the work area", {960, 40}, {0, 40}, {{960, 640}, {960, 480}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowSizes got = fit_window_sizes(kAsked, c.work_area, c.frame);
    EXPECT_EQ(got, c.want);
    // Whatever the case, the first size never goes below the minimum.
    EXPECT_GE(got.initial.width, got.minimum.width);
    EXPECT_GE(got.initial.height, got.minimum.height);
  }
}

}  // namespace
}  // namespace tv
