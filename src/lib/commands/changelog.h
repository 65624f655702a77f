// The built-in version history shown in the page's version-history dialog.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/json/json.h"

namespace tv {

struct ChangelogEntry {
  std::string version;
  std::string date;
  std::string summary;
};

void write_json(json::Writer& w, const ChangelogEntry& entry);

// Newest first, built afresh on every call.
std::vector<ChangelogEntry> get_changelog();

}  // namespace tv
