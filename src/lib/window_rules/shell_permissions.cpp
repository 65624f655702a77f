// The permission table of window "main" and the opener's address scope.
#include "lib/window_rules/shell_permissions.h"

#include <array>

namespace tv {
namespace {

constexpr std::array<std::string_view, 5> kGranted = {
    kAppVersionKey, kDialogOpenKey, kOpenUrlKey, kRevealItemKey, kOpenPathKey,
};

constexpr std::array<std::string_view, 4> kOpenUrlPatterns = {"mailto:", "tel:", "http://", "https://"};

}  // namespace

bool is_shell_command(std::string_view name) { return name.starts_with("plugin:"); }

std::string shell_command_refused_text(std::string_view key) {
  return std::string(key) + " not allowed";
}

Status check_shell_permission(std::string_view key) {
  for (std::string_view granted : kGranted) {
    if (key == granted) return {};
  }
  return fail(shell_command_refused_text(key));
}

bool url_in_open_scope(std::string_view url) {
  for (std::string_view prefix : kOpenUrlPatterns) {
    if (url.starts_with(prefix)) return true;
  }
  return false;
}

std::string url_refused_text(std::string_view url) {
  return "Not allowed to open url " + std::string(url);
}

}  // namespace tv
