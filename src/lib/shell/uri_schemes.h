// The two address schemes of the web view: "tallyvane://app/..." serves the page from the
// built-in resources, "asset://localhost/<path>" serves local files inside the asset scope.
#pragma once

#include <webkit2/webkit2.h>

namespace tv {

void register_uri_schemes(WebKitWebContext* context);

}  // namespace tv
