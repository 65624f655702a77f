// The JSON writer: the compact layout of command answers and the indented layout of the files
// (two spaces per level, one key or element per line, empty containers as [] and {}).
#include <algorithm>

#include <fmt/format.h>

#include "support/json/json_writer.h"
#include "support/json/json_escape.h"
#include "support/numbers.h"

namespace tv::json {

namespace {

// A line break and the indentation of `depth` levels (two spaces each), after a comma when
// `comma`, appended at once.
void append_line_break(TextBuffer& out, std::size_t depth, bool comma) {
  static const std::string kBreak = ",\n" + std::string(254, ' ');
  const std::size_t width = 2 * depth + 1;
  if (width + 1 > kBreak.size()) {
    if (comma) out.put(',');
    out.put('\n');
    for (std::size_t k = 0; k < 2 * depth; ++k) out.put(' ');
    return;
  }
  // The files nest a few levels deep: a break of up to 32 bytes is copied whole from the
  // spaces that follow it, and only its own width counted.
  constexpr std::size_t kShort = 32;
  const char* from = kBreak.data() + (comma ? 0 : 1);
  const std::size_t n = comma ? width + 1 : width;
  if (n <= kShort && kBreak.size() >= kShort + 1) {
    std::memcpy(out.room(kShort), from, kShort);
    out.wrote(n);
    return;
  }
  out.put(std::string_view(from, n));
}

void append_quoted(TextBuffer& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Most texts need no escape at all: then the quotes and the text go in at once.
  const std::size_t first = next_escape(text, 0);
  if (first == text.size()) {
    char* to = out.room(text.size() + 2);
    to[0] = '"';
    TextBuffer::copy_short(to + 1, text.data(), text.size());
    to[text.size() + 1] = '"';
    out.wrote(text.size() + 2);
    return;
  }
  out.put('"');
  std::size_t plain = 0;
  for (std::size_t i = first; i < text.size(); i = next_escape(text, plain)) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The run of characters before it goes in at once.
    out.put(text.substr(plain, i - plain));
    plain = i + 1;
    switch (c) {
      case '"': out.put("\\\""); break;
      case '\\': out.put("\\\\"); break;
      case '\n': out.put("\\n"); break;
      case '\t': out.put("\\t"); break;
      case '\r': out.put("\\r"); break;
      case '\b': out.put("\\b"); break;
      case '\f': out.put("\\f"); break;
      default:
        out.put("\\u00");
        out.put(kHex[c >> 4]);
        out.put(kHex[c & 0xF]);
    }
  }
  out.put(text.substr(plain));
  out.put('"');
}

}  // namespace

std::string TextBuffer::take() {
  text_.resize(used_);
  std::string out = std::move(text_);
  text_.clear();
  used_ = 0;
  return out;
}

void TextBuffer::grow(std::size_t n) {
  // Doubling, as a string grows; resize writes the new room once, the appends then only copy.
  text_.resize(std::max({text_.size() * 2, used_ + n, std::size_t{256}}));
}

std::string quote(std::string_view text) {
  TextBuffer out;
  append_quoted(out, text);
  return out.take();
}

void Writer::hand_over() {
  if (sink_status_) sink_status_ = sink_(out_.view());
  out_.clear();
}

Status Writer::flush() {
  if (sink_ && !out_.empty()) hand_over();
  return sink_status_;
}

Writer Writer::part_inside(bool after_element) const {
  Writer part(pretty_);
  part.stack_ = stack_;
  part.stack_.back().empty = !after_element;
  return part;
}

void Writer::splice(std::string_view elements) {
  if (elements.empty()) return;
  stack_.back().empty = false;
  if (!sink_) return out_.put(elements);
  // Handed over as it is: it is already a piece of its own.
  if (!out_.empty()) hand_over();
  if (sink_status_) sink_status_ = sink_(elements);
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
    out_.put(',');
  }
}

void Writer::begin_object() {
  before_value();
  out_.put('{');
  stack_.push_back({true});
}

void Writer::end_object() {
  const Level level = stack_.back();
  stack_.pop_back();
  if (pretty_ && !level.empty) append_line_break(out_, stack_.size(), false);
  out_.put('}');
}

void Writer::begin_array() {
  before_value();
  out_.put('[');
  stack_.push_back({false});
}

void Writer::end_array() {
  const Level level = stack_.back();
  stack_.pop_back();
  if (pretty_ && !level.empty) append_line_break(out_, stack_.size(), false);
  out_.put(']');
}

void Writer::key(std::string_view k) {
  before_value();
  append_quoted(out_, k);
  out_.put(pretty_ ? std::string_view(": ") : std::string_view(":"));
  after_key_ = true;
}

void Writer::string(std::string_view s) {
  before_value();
  append_quoted(out_, s);
}

void Writer::number(double v) {
  before_value();
  out_.put(format_json_number(v));
}

void Writer::integer(std::int64_t v) {
  before_value();
  const fmt::format_int text(v);
  out_.put(std::string_view(text.data(), text.size()));
}

void Writer::unsigned_integer(std::uint64_t v) {
  before_value();
  const fmt::format_int text(v);
  out_.put(std::string_view(text.data(), text.size()));
}

void Writer::boolean(bool v) {
  before_value();
  out_.put(v ? std::string_view("true") : std::string_view("false"));
}

void Writer::null() {
  before_value();
  out_.put("null");
}

void Writer::raw(std::string_view json) {
  before_value();
  out_.put(json);
}

}  // namespace tv::json
