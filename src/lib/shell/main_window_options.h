// The one application window, "main": its label, its page and its sizes. Everything not named
// here keeps GTK's and WebKit's defaults (decorated, resizable, not maximised, placed by the
// system).
#pragma once

#include <string_view>

namespace tv {

struct MainWindowOptions {
  std::string_view label = "main";
  std::string_view title = "Tallyvane";
  // The page's entry document on the page's own origin.
  std::string_view entry_path = "index.html";
  int width = 1440;
  int height = 640;
  int min_width = 1024;
  int min_height = 480;
};

inline constexpr MainWindowOptions kMainWindow{};

}  // namespace tv
