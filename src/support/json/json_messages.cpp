// Builders of the reader's messages (the catalogue is json_messages.h).
#include "support/json/json_messages.h"

#include <unicode/uchar.h>

#include <fmt/format.h>

#include "support/numbers.h"

namespace tv::json::msg {

namespace {

// Decodes one scalar value of valid UTF-8 at `i`, advancing `i`.
char32_t next_scalar(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
  char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
  ++i;
  for (; extra > 0 && i < s.size(); --extra, ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return c;
}

// Characters shown as \u{..} in a quoted text of a message: controls, format characters,
// separators other than the plain space, code points without a character, and marks that
// would join the character before them.
bool shown_escaped(char32_t c) {
  if (c == U' ') return false;
  if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_GRAPHEME_EXTEND)) return true;
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string found_bool(bool v) { return v ? "boolean `true`" : "boolean `false`"; }
std::string found_unsigned(std::uint64_t v) { return fmt::format("integer `{}`", v); }
std::string found_signed(std::int64_t v) { return fmt::format("integer `{}`", v); }
std::string found_float(double v) { return fmt::format("floating point `{}`", format_json_number(v)); }

std::string found_string(std::string_view s) {
  std::string out = "string \"";
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t start = i;
    const char32_t c = next_scalar(s, i);
    switch (c) {
      case U'"': out += "\\\""; break;
      case U'\\': out += "\\\\"; break;
      case U'\n': out += "\\n"; break;
      case U'\r': out += "\\r"; break;
      case U'\t': out += "\\t"; break;
      case U'\0': out += "\\0"; break;
      default:
        if (shown_escaped(c)) {
          out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
        } else {
          out.append(s.substr(start, i - start));
        }
    }
  }
  out += '"';
  return out;
}

std::string invalid_type(std::string_view found, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", found, expected);
}

std::string invalid_value(std::string_view found, std::string_view expected) {
  return fmt::format("invalid value: {}, expected {}", found, expected);
}

std::string invalid_length(std::size_t n, std::string_view expected) {
  return fmt::format("invalid length {}, expected {}", n, expected);
}

std::string duplicate_field(std::string_view key) { return fmt::format("duplicate field `{}`", key); }

std::string at_position(std::string_view message, std::size_t line, std::size_t column) {
  return fmt::format("{} at line {} column {}", message, line, column);
}

}  // namespace tv::json::msg
