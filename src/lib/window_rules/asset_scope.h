// Which local files the page may load through the "asset" scheme (the logo preview): only
// regular files inside the folder "tallyvane" of the user's local data folder.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace tv {

inline constexpr std::string_view kAssetScheme = "asset";

// Resolves the path part of an asset address (still percent-encoded, query already dropped,
// e.g. "/%2Fhome%2Fu%2F.local%2Fshare%2Ftallyvane%2Fbranding%2Fconsultant-icon.png") against
// `local_data_folder`. The path is decoded exactly once, must be absolute, and is served only
// when its canonical form (symbolic links and ".." resolved) is a regular file lying, component
// by component, inside the canonical "<local_data_folder>/tallyvane". Answers that canonical
// path, or the reason for the refusal.
Result<std::string> resolve_asset_path(std::string_view uri_path, std::string_view local_data_folder);

}  // namespace tv
