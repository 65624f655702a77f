// The media types of the page's files, and the page's table of built-in files.
#include "lib/shell/media_types.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lib/shell/page_assets.h"

namespace tv {
namespace {

TEST(MediaTypes, ByExtensionIgnoringCase) {
  struct Case {
    const char* path;
    const char* type;
  };
  const Case cases[] = {
      {"/index.html", "text/html"},
      {"/assets/index-BvLCHmDn.js", "text/javascript"},
      {"/assets/chunk.MJS", "text/javascript"},
      {"/assets/index-BlOMor3H.css", "text/css"},
      {"/assets/app_icon-CdiazmNe.png", "image/png"},
      {"/icon.SVG", "image/svg+xml"},
      {"/data.json", "application/json"},
      {"/assets/font.woff2", "font/woff2"},
      {"/assets/photo.jpeg", "image/jpeg"},
      {"/README", "application/octet-stream"},
      {"/assets.js/file", "application/octet-stream"},
      {"/archive.tar.gz", "application/octet-stream"},
      {"", "application/octet-stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(media_type_for(c.path), c.type);
  }
}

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
