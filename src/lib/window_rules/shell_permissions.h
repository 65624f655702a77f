// What the page may ask of the shell itself: the keys "plugin:<part>|<command>" window "main"
// is granted, and the scopes of the opener. The program's own commands never come here.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace tv {

inline constexpr std::string_view kAppVersionKey = "plugin:app|version";
inline constexpr std::string_view kDialogOpenKey = "plugin:dialog|open";
inline constexpr std::string_view kOpenUrlKey = "plugin:opener|open_url";
inline constexpr std::string_view kRevealItemKey = "plugin:opener|reveal_item_in_dir";
inline constexpr std::string_view kOpenPathKey = "plugin:opener|open_path";

// Whether a command name is one of the shell's own keys rather than a command of the program.
bool is_shell_command(std::string_view name);

// The refusal of a key the window is not granted: "<key> not allowed".
std::string shell_command_refused_text(std::string_view key);

// Succeeds for the granted keys; otherwise fails with shell_command_refused_text.
Status check_shell_permission(std::string_view key);

// "mailto:*", "tel:*", "http://*" and "https://*", matched case-sensitively on the whole text.
bool url_in_open_scope(std::string_view url);

// The opener's refusal of an address outside its scope.
std::string url_refused_text(std::string_view url);

}  // namespace tv
