// The built-in version history shown in the page's version-history dialog, and the version
// of this build.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/json/json.h"

namespace tv {

// The application's version; the build passes the project's version in.
inline constexpr std::string_view kAppVersion = TALLYVANE_APP_VERSION;

struct ChangelogEntry {
  std::string version;
  std::string date;
  std::string summary;
};

void write_json(json::Writer& w, const ChangelogEntry& entry);

// Newest first, built afresh on every call.
std::vector<ChangelogEntry> get_changelog();

}  // namespace tv
