// The navigation lock: only the page's own origin.
#include "lib/window_rules/navigation_policy.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(NavigationPolicy, AllowsOnlyThePageOrigin) {
  struct Case {
    const char* uri;
    bool allowed;
  };
  const Case cases[] = {
      {"tallyvane://app/index.html", true},
      {"tallyvane://app/assets/x.js", true},
      {"tallyvane://app/", true},
      {"tallyvane://app", false},
      {"tallyvane://app.example/index.html", false},
      {"tallyvane://app@evil/index.html", false},
      {"tallyvane://other/index.html", false},
      {"file:///etc/passwd", false},
      {"https://example.com/", false},
      {"asset://localhost/%2Fhome%2Fu%2Fx.png", false},
      {"data:text/html,<script>1</script>", false},
      {"about:blank", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(allow_navigation(c.uri), c.allowed);
  }
}

TEST(NavigationPolicy, TheWindowOpensTheEntryDocumentOnTheOrigin) {
  EXPECT_EQ(page_address("index.html"), "tallyvane://app/index.html");
  EXPECT_TRUE(allow_navigation(page_address("index.html")));
}

}  // namespace
}  // namespace tv
