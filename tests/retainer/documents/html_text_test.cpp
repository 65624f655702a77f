// Escaping of user text into HTML and multi-line texts as HTML lines.
#include "retainer/documents/html_text.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(HtmlEscape, ReplacesTheFourCharactersOnce) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"", ""},
      {"Smith & Sons <b> \"x\" 'y'", "Smith &amp; Sons &lt;b&gt; &quot;x&quot; 'y'"},
      {"&lt;", "&amp;lt;"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"Zürich\nLine", "Zürich\nLine"},
  };
  for (const Case& c : cases) EXPECT_EQ(html_escape(c.text), c.want) << c.text;
}

TEST(HtmlMultiline, TrimsEscapesAndDropsEmptyLines) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"", ""},
      {"Acme Ltd\r\n\r\n  12 Main St & Co  ", "Acme Ltd<br />12 Main St &amp; Co"},
      {" \n\n   \n", ""},
      {"one\ntwo\n", "one<br />two"},
      {"\u00A0padded\u00A0\nnext", "padded<br />next"},  // no-break spaces are white space
      {"a\rb\nc\r", "a\rb<br />c"},  // a CR inside a line is a character; at the ends it is trimmed
      {"&lt;", "&amp;lt;"},
  };
  for (const Case& c : cases) EXPECT_EQ(html_multiline(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace tv
