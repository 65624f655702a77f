// The media types of the page's files.
#include "lib/window_rules/media_types.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tv
