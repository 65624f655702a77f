// The one application window, "main": its label, its page and its sizes. Everything not named
// here keeps GTK's and WebKit's defaults (decorated, resizable, not maximised, placed by the
// system).
#pragma once

#include <string_view>

#include "lib/window_rules/window_sizes.h"

namespace tv {

struct MainWindowOptions {
  std::string_view label = "main";
  std::string_view title = "Tallyvane";
  // The page's entry document on the page's own origin.
  std::string_view entry_path = "index.html";
  // As asked for; on a monitor with less room, both give way to it (window_fit.h).
  WindowSizes sizes{{1440, 640}, {1024, 480}};
};

inline constexpr MainWindowOptions kMainWindow{};

}  // namespace tv
