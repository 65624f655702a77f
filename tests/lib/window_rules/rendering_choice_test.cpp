// The drawing road of a machine without a graphics processor, and the user's own choice kept.
#include "lib/window_rules/rendering_choice.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "test_support/file_bytes.h"
#include "test_support/temp_folder.h"

namespace tv {
namespace {

TEST(RenderingChoice, ARenderNodeIsWhatTellsAGraphicsProcessor) {
  struct Case {
    const char* label;
    std::vector<const char*> entries;
    bool render_node;
  };
  const Case cases[] = {
      {"empty folder", {}, false},
      {"display only", {"card0"}, false},
      {"display and render node", {"card0", "renderD128"}, true},
      {"render node only", {"renderD129"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testing::TempFolder dri;
    for (const char* entry : c.entries) testing::write_bytes(dri.path() / entry, "");
    EXPECT_EQ(has_render_node(dri.path()), c.render_node);
  }
  testing::TempFolder parent;
  EXPECT_FALSE(has_render_node(parent.path() / "missing"));
}

TEST(RenderingChoice, DrawsOnTheProcessorOnlyWithoutARenderNodeAndNeverOverTheUsersSetting) {
  struct Case {
    const char* label;
    bool render_node;
    std::set<std::string> already_set;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"graphics processor", true, {}, {}},
      {"no graphics processor", false, {}, {"WEBKIT_SKIA_ENABLE_CPU_RENDERING=1", "WEBKIT_DISABLE_DMABUF_RENDERER=1"}},
      {"user chose the drawing", false, {"WEBKIT_SKIA_ENABLE_CPU_RENDERING"}, {"WEBKIT_DISABLE_DMABUF_RENDERER=1"}},
      {"user chose both",
       false,
       {"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "WEBKIT_DISABLE_DMABUF_RENDERER"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> got;
    for (const auto& setting : rendering_settings(c.render_node, [&](std::string_view name) {
           return c.already_set.count(std::string(name)) > 0;
         })) {
      got.push_back(std::string(setting.name) + "=" + std::string(setting.value));
    }
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
}  // namespace tv
