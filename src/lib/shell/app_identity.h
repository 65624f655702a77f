// Who the application is: the names the shell shows and the identifier that keys the
// single-instance guard. The version is the command layer's kAppVersion
// (lib/window_rules/shell_commands.h).
#pragma once

#include <string_view>

namespace tv {

inline constexpr std::string_view kProductName = "Tallyvane";
inline constexpr std::string_view kAppIdentifier = "com.tallyvane.desktop";
// Package information only; nothing shows it.
inline constexpr std::string_view kAppDescription = "Tallyvane \u2014 local-first retainer burn tracker";

}  // namespace tv
