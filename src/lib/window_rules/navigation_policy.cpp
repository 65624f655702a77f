// The navigation lock of the web view.
#include "lib/window_rules/navigation_policy.h"

namespace tv {

std::string page_address(std::string_view path) {
  std::string uri(kPageOrigin);
  uri += '/';
  uri += path;
  return uri;
}

bool allow_navigation(std::string_view uri) {
  // The slash after the host matters: "tallyvane://app.example/" or "tallyvane://app@x/" is
  // another origin.
  return uri.starts_with(page_address(""));
}

}  // namespace tv
