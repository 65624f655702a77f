// Where the web view may go: only to the page's own origin. Anything else (a dropped file, a
// stray link, a new window) would load foreign content that could reach the command bridge.
#pragma once

#include <string>
#include <string_view>

namespace tv {

// The scheme and origin the embedded page is served from.
inline constexpr std::string_view kPageScheme = "tallyvane";
inline constexpr std::string_view kPageOrigin = "tallyvane://app";

// The address the window opens: kPageOrigin + "/" + path.
std::string page_address(std::string_view path);

// Whether a top-level or frame navigation to `uri` may happen.
bool allow_navigation(std::string_view uri);

}  // namespace tv
