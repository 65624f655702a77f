// The window's permission table and the opener's address scope.
#include "lib/window_rules/shell_permissions.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(ShellPermissions, GrantsExactlyThePageKeys) {
  struct Case {
    const char* key;
    bool allowed;
  };
  const Case cases[] = {
      {"plugin:app|version", true},
      {"plugin:dialog|open", true},
      {"plugin:opener|open_url", true},
      {"plugin:opener|reveal_item_in_dir", true},
      {"plugin:opener|open_path", true},
      {"plugin:dialog|save", false},
      {"plugin:dialog|message", false},
      {"plugin:fs|read_file", false},
      {"plugin:window|close", false},
      {"plugin:shell|execute", false},
      {"plugin:app|version ", false},
      {"plugin:App|version", false},
      {"plugin:opener|open_url|x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Status status = check_shell_permission(c.key);
    EXPECT_EQ(status.ok(), c.allowed);
    if (!c.allowed) {
      EXPECT_EQ(status.error(), std::string(c.key) + " not allowed");
    }
  }
}

TEST(ShellPermissions, OnlyPluginNamesAreTheShells) {
  EXPECT_TRUE(is_shell_command("plugin:dialog|save"));
  EXPECT_FALSE(is_shell_command("get_config"));
  EXPECT_FALSE(is_shell_command("Plugin:app|version"));
  EXPECT_FALSE(is_shell_command(""));
}

TEST(ShellPermissions, OpenUrlScopeIsTheFourPatternsOnTheWholeText) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"mailto:a@b", true},
      {"mailto:support@tallyvane.invalid?subject=Problem%20report&body=x", true},
      {"tel:1", true},
      {"http://x", true},
      {"https://x", true},
      {"https://", true},
      {"HTTP://x", false},
      {"Mailto:a@b", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,x", false},
      {"about:blank", false},
      {"ftp://x", false},
      {" https://x", false},
      {"http:/x", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(url_in_open_scope(c.url), c.allowed);
  }
}

}  // namespace
}  // namespace tv
