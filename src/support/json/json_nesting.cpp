// The nesting check of JSON text from outside (the page's bridge messages, the test host's
// lines): a scan that counts brackets outside strings, so that depth alone is refused before
// any parser builds a value.
#include "support/json/json.h"
#include "support/json/json_messages.h"

namespace tv::json {

Status check_nesting(std::string_view text) {
  std::size_t depth = 0;
  std::size_t line = 1;
  std::size_t line_start = 0;
  bool in_string = false;
  bool escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      line_start = i + 1;
    }
    if (in_string) {
      // An escaped quote or backslash never ends the string.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        // The same level as the text reader's: it counts the opening bracket as read.
        if (depth + 1 >= msg::kMaxDepth) {
          return fail(msg::at_position(msg::kRecursionLimit, line, i + 1 - line_start));
        }
        ++depth;
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return {};
}

}  // namespace tv::json
