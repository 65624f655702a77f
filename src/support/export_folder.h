// The one folder every export and backup is written into.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace tv {

// The folder for one export: the override the page sent, else the configured folder (each
// trimmed, blank meaning none), else Downloads, else Documents, else the working folder;
// created with its parents. Any folder the user can write to is accepted: choosing it is the
// point of the setting. A folder text holding a NUL character is refused (check_no_nul).
Result<std::string> export_dir(std::string_view configured, const std::optional<std::string>& override_folder);

}  // namespace tv
