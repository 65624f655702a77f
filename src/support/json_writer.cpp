// The JSON writer: the compact layout of command answers and the indented layout of the files
// (two spaces per level, one key or element per line, empty containers as [] and {}).
#include <array>

#include <fmt/format.h>

#include "support/json.h"
#include "support/numbers.h"

namespace tv::json {

namespace {

// Characters that JSON text must escape, as a table: the writer asks once for every byte of
// every text of the data file.
constexpr std::array<bool, 256> kNeedsEscape = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = true;
  table['"'] = true;
  table['\\'] = true;
  return table;
}();

bool needs_escape(unsigned char c) { return kNeedsEscape[c]; }

// A line break and the indentation of `depth` levels (two spaces each), after a comma when
// `comma`, appended at once.
void append_line_break(std::string& out, std::size_t depth, bool comma) {
  static const std::string kBreak = ",\n" + std::string(254, ' ');
  const std::size_t width = 2 * depth + 1;
  if (width + 1 > kBreak.size()) {
    if (comma) out += ',';
    out += '\n';
    out.append(2 * depth, ' ');
    return;
  }
  out.append(kBreak, comma ? 0 : 1, comma ? width + 1 : width);
}

void append_quoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!needs_escape(c)) continue;
    // The run of characters before it goes in at once: most texts need no escape at all.
    out.append(text.substr(plain, i - plain));
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(text.substr(plain));
  out += '"';
}

}  // namespace

std::string quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  append_quoted(out, text);
  return out;
}

void Writer::hand_over() {
  if (sink_status_) sink_status_ = sink_(out_);
  out_.clear();
}

Status Writer::flush() {
  if (sink_ && !out_.empty()) hand_over();
  return sink_status_;
}

void Writer::before_value() {
  if (sink_ && out_.size() >= piece_size_) hand_over();
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (stack_.empty()) return;
  Level& level = stack_.back();
  const bool comma = !level.empty;
  level.empty = false;
  if (pretty_) {
    append_line_break(out_, stack_.size(), comma);
  } else if (comma) {
    out_ += ',';
  }
}

void Writer::begin_object() {
  before_value();
  out_ += '{';
  stack_.push_back({true});
}

void Writer::end_object() {
  const Level level = stack_.back();
  stack_.pop_back();
  if (pretty_ && !level.empty) append_line_break(out_, stack_.size(), false);
  out_ += '}';
}

void Writer::begin_array() {
  before_value();
  out_ += '[';
  stack_.push_back({false});
}

void Writer::end_array() {
  const Level level = stack_.back();
  stack_.pop_back();
  if (pretty_ && !level.empty) append_line_break(out_, stack_.size(), false);
  out_ += ']';
}

void Writer::key(std::string_view k) {
  before_value();
  append_quoted(out_, k);
  out_ += pretty_ ? ": " : ":";
  after_key_ = true;
}

void Writer::string(std::string_view s) {
  before_value();
  append_quoted(out_, s);
}

void Writer::number(double v) {
  before_value();
  out_ += format_json_number(v);
}

void Writer::integer(std::int64_t v) {
  before_value();
  fmt::format_to(std::back_inserter(out_), "{}", v);
}

void Writer::unsigned_integer(std::uint64_t v) {
  before_value();
  fmt::format_to(std::back_inserter(out_), "{}", v);
}

void Writer::boolean(bool v) {
  before_value();
  out_ += v ? "true" : "false";
}

void Writer::null() {
  before_value();
  out_ += "null";
}

void Writer::raw(std::string_view json) {
  before_value();
  out_ += json;
}

}  // namespace tv::json
