// The page's table of built-in files, served from the program's resources.
#include "lib/shell/page_assets.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lib/window_rules/media_types.h"

namespace tv {
namespace {

TEST(PageAssets, EveryBuiltInFileIsServedWithAKnownMediaType) {
  const std::vector<std::string> paths = page_asset_paths();
  ASSERT_NE(std::find(paths.begin(), paths.end(), "/index.html"), paths.end());
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    auto asset = load_page_asset(path);
    ASSERT_TRUE(asset.ok());
    EXPECT_NE(asset->media_type, kUnknownMediaType);
    EXPECT_GT(g_bytes_get_size(asset->bytes.get()), 0u);
    if (path.ends_with(".js")) {
      EXPECT_EQ(asset->media_type, "text/javascript");
    }
  }
}

TEST(PageAssets, TheRootIsTheEntryDocumentAndUnknownPathsAreErrors) {
  auto root = load_page_asset("/");
  ASSERT_TRUE(root.ok());
  EXPECT_EQ(root->media_type, "text/html");
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(root->bytes.get(), &size));
  const std::string text(data, size);
  EXPECT_NE(text.find("<div id=\"root\">"), std::string::npos);
  EXPECT_NE(text.find("<title>Tallyvane</title>"), std::string::npos);

  for (const char* path : {"/missing", "/assets/", "/../icons/window-128.png", "/bridge.js"}) {
    SCOPED_TRACE(path);
    auto missing = load_page_asset(path);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), std::string("Not found: ") + path);
  }
}

}  // namespace
}  // namespace tv
