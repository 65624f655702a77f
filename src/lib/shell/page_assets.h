// The resources built into the program: the page's files (the UI's build output), the window
// and application icons and the bridge's script, all in one GResource.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/shell/gobject_ptr.h"
#include "support/result.h"

namespace tv {

inline constexpr const char* kWindowIconResource = "/com/tallyvane/desktop/icons/window-128.png";
inline constexpr const char* kBridgeScriptResource = "/com/tallyvane/desktop/bridge.js";

// Makes the built-in resources known to GLib; safe to call any number of times.
void register_embedded_resources();

struct PageAsset {
  GBytesPtr bytes;
  std::string_view media_type;
};

// One file of the page by its path on the page's origin ("/index.html", "/assets/x.js"); "/"
// is the entry document. Fails for a path that is no file of the page.
Result<PageAsset> load_page_asset(std::string_view path);

// Every file of the page by its path on the origin, for checks of the table as a whole.
std::vector<std::string> page_asset_paths();

// A whole built-in resource (the bridge's script, an icon).
Result<std::string> load_resource_text(const char* resource_path);

}  // namespace tv
