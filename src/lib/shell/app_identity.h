// Who the application is: the names and the version the shell shows and answers, and the
// identifier that keys the single-instance guard.
#pragma once

#include <string_view>

namespace tv {

inline constexpr std::string_view kProductName = "Tallyvane";
// From the project's version in CMake, so the build and the answer never disagree.
inline constexpr std::string_view kAppVersion = TALLYVANE_VERSION;
inline constexpr std::string_view kAppIdentifier = "com.tallyvane.desktop";
// Package information only; nothing shows it.
inline constexpr std::string_view kAppDescription = "Tallyvane \u2014 local-first retainer burn tracker";

}  // namespace tv
