// The record source over JSON text: a pull parser that reads exactly as far as the record
// asks, so the first fault in reading order is the one reported, with the line and column
// where reading stopped (the column counts the bytes read on that line). Unknown values are
// skipped without recursion, so no nesting depth can exhaust the stack.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/json/json.h"
#include "support/json/json_escape.h"
#include "support/json/json_messages.h"
#include "support/json/json_number.h"
#include "support/numbers.h"
#include "support/text.h"

namespace tv::json {

namespace {

void push_utf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class TextSource final : public Source {
 public:
  explicit TextSource(std::string_view text, bool checked_utf8 = false) : s_(text) {
    if (!checked_utf8 && !is_valid_utf8(text)) broken_ = true;
  }
  // A stretch of a container's elements within a larger text, its first and last bytes (the
  // bracket or comma on either side) standing for the container's own brackets. That text was
  // checked to be UTF-8 before it was cut, and a cut at those bytes splits no character.
  TextSource(std::string_view stretch, char open, char close) : TextSource(stretch, true) {
    if (stretch.size() >= 2) frame_ = {open, close};
  }

  Status read_string(std::string& out) override {
    auto c = before_value();
    if (!c) return c.take_error();
    if (!*c) return peek_error(msg::kEofValue);
    if (**c != '"') return invalid_type_here("a string");
    ++i_;
    if (auto plain = plain_string()) {
      out.assign(*plain);
      return {};
    }
    auto s = parse_string();
    if (!s) return s.take_error();
    out = std::move(*s);
    return {};
  }

  Result<double> read_f64() override {
    auto n = read_number("f64");
    if (!n) return n.take_error();
    return number_as_f64(*n);
  }

  Result<bool> read_bool() override {
    auto c = before_value();
    if (!c) return c.take_error();
    if (!*c) return peek_error(msg::kEofValue);
    if (**c == 't' || **c == 'f') {
      const bool v = **c == 't';
      ++i_;
      if (auto st = parse_ident(v ? "rue" : "alse"); !st) return st.take_error();
      return v;
    }
    return invalid_type_here("a boolean");
  }

  Result<std::int64_t> read_integer(std::int64_t min, std::int64_t max, std::string_view type) override {
    auto n = read_number(type);
    if (!n) return n.take_error();
    auto v = number_as_integer(*n, min, max, type);
    if (!v) return error(v.error());
    return *v;
  }

  Result<std::uint64_t> read_u64() override {
    auto n = read_number("u64");
    if (!n) return n.take_error();
    auto v = number_as_u64(*n);
    if (!v) return error(v.error());
    return *v;
  }

  Result<bool> take_null() override {
    auto c = before_value();
    if (!c) return c.take_error();
    if (*c != 'n') return false;
    ++i_;
    if (auto st = parse_ident("ull"); !st) return st.take_error();
    return true;
  }

  Status skip_value() override {
    auto c = before_value();
    if (!c) return c.take_error();
    return ignore_value(nullptr);
  }

  bool has_raw_text() const override { return true; }

  Result<RawValue> skip_raw() override {
    auto c = before_value();
    if (!c) return c.take_error();
    const std::size_t start = i_;
    RawValue raw;
    if (auto st = ignore_value(&raw.commas); !st) return st.take_error();
    raw.text = s_.substr(start, i_ - start);
    for (std::size_t& comma : raw.commas) comma -= start;
    return raw;
  }

  Result<RawValue> take_raw_by_layout(std::size_t cuts) override {
    auto c = before_value();
    if (!c) return c.take_error();
    const char open = peek_or_null();
    if ((open != '{' && open != '[') || levels_.size() > 60) return fail("not laid out");
    const char close = open == '{' ? '}' : ']';
    if (i_ + 1 < s_.size() && s_[i_ + 1] == close) return fail("not laid out");  // written "{}" or "[]"
    // Its closing line is the first at its own indentation: the lines inside are indented
    // deeper, and no string holds a line break as it is.
    const std::string closing = "\n" + std::string(2 * levels_.size(), ' ') + close;
    const std::size_t end = find_line(closing);
    if (end == std::string_view::npos) return fail("not laid out");
    RawValue raw;
    raw.text = s_.substr(i_, end + closing.size() - i_);
    // An element starts a line one level deeper, after the comma ending the line before it.
    const std::string separator = ",\n" + std::string(2 * levels_.size() + 2, ' ');
    for (std::size_t k = 1; k < cuts; ++k) {
      std::size_t at = raw.text.size() * k / cuts;
      for (;;) {
        at = raw.text.find(separator, at);
        if (at == std::string_view::npos || at + separator.size() >= raw.text.size()) break;
        if (raw.text[at + separator.size()] != ' ') break;
        ++at;
      }
      if (at == std::string_view::npos || at + separator.size() >= raw.text.size()) break;
      if (raw.commas.empty() || raw.commas.back() < at) raw.commas.push_back(at);
    }
    i_ = end + closing.size();
    return raw;
  }

  Result<Shape> begin(std::string_view expected, bool object_allowed, bool array_allowed) override {
    auto c = before_value();
    if (!c) return c.take_error();
    if (!*c) return peek_error(msg::kEofValue);
    const bool object = **c == '{' && object_allowed;
    const bool array = **c == '[' && array_allowed;
    if (!object && !array) return invalid_type_here(expected);
    if (levels_.size() + 1 >= msg::kMaxDepth) return peek_error(msg::kRecursionLimit);
    ++i_;
    levels_.push_back({object, true});
    return object ? Shape::Object : Shape::Array;
  }

  Result<std::optional<std::string_view>> next_key() override {
    if (broken_) return broken();
    Level& level = levels_.back();
    auto c = whitespace();
    if (!c) return peek_error(msg::kEofObject);
    if (*c == '}') {
      ++i_;
      levels_.pop_back();
      return std::optional<std::string_view>();
    }
    if (*c == ',' && !level.first) {
      ++i_;
      c = whitespace();
    } else if (level.first) {
      level.first = false;
    } else {
      return peek_error(msg::kExpectedObjectCommaOrEnd);
    }
    if (!c) return peek_error(msg::kEofValue);
    if (*c == '}') return peek_error(msg::kTrailingComma);
    if (*c != '"') return peek_error(msg::kKeyMustBeString);
    ++i_;
    if (auto plain = plain_string()) {
      colon_pending_ = true;
      return std::optional<std::string_view>(*plain);
    }
    auto key = parse_string();
    if (!key) return key.take_error();
    key_ = std::move(*key);
    colon_pending_ = true;
    return std::optional<std::string_view>(key_);
  }

  Result<bool> has_element() override {
    if (broken_) return broken();
    Level& level = levels_.back();
    auto c = whitespace();
    if (!c) return peek_error(msg::kEofList);
    if (*c == ']') {
      ++i_;
      levels_.pop_back();
      return false;
    }
    if (*c == ',' && !level.first) {
      ++i_;
      c = whitespace();
    } else if (level.first) {
      level.first = false;
    } else {
      return peek_error(msg::kExpectedListCommaOrEnd);
    }
    if (!c) return peek_error(msg::kEofValue);
    if (*c == ']') return peek_error(msg::kTrailingComma);
    return true;
  }

  Status end_fixed_array() override {
    if (broken_) return broken();
    auto c = whitespace();
    if (!c) return peek_error(msg::kEofList);
    if (*c == ']') {
      ++i_;
      levels_.pop_back();
      return {};
    }
    if (*c == ',') {
      ++i_;
      auto next = whitespace();
      return peek_error(next == ']' ? msg::kTrailingComma : msg::kTrailingCharacters);
    }
    return peek_error(msg::kTrailingCharacters);
  }

  bool reports_duplicates() const override { return true; }

  Error duplicate_field(std::string_view key) override {
    whitespace();
    return error(msg::duplicate_field(key));
  }

  Error error(std::string message) const override { return at(i_, message); }

  // Any value into a parsed value; nesting stays within the depth limit, so recursion is
  // bounded.
  Result<nlohmann::ordered_json> read_any() {
    auto c = before_value();
    if (!c) return c.take_error();
    if (!*c) return peek_error(msg::kEofValue);
    switch (**c) {
      case 'n':
      case 't':
      case 'f': {
        const char k = **c;
        ++i_;
        if (auto st = parse_ident(k == 'n' ? "ull" : k == 't' ? "rue" : "alse"); !st) return st.take_error();
        if (k == 'n') return nlohmann::ordered_json(nullptr);
        return nlohmann::ordered_json(k == 't');
      }
      case '"': {
        ++i_;
        auto s = parse_string();
        if (!s) return s.take_error();
        return nlohmann::ordered_json(std::move(*s));
      }
      case '[': {
        auto shape = begin("any value", false, true);
        if (!shape) return shape.take_error();
        auto out = nlohmann::ordered_json::array();
        for (;;) {
          auto more = has_element();
          if (!more) return more.take_error();
          if (!*more) return out;
          auto v = read_any();
          if (!v) return v;
          out.push_back(std::move(*v));
        }
      }
      case '{': {
        auto shape = begin("any value", true, false);
        if (!shape) return shape.take_error();
        auto out = nlohmann::ordered_json::object();
        for (;;) {
          auto key = next_key();
          if (!key) return key.take_error();
          if (!*key) return out;
          std::string name(**key);
          auto v = read_any();
          if (!v) return v;
          out[std::move(name)] = std::move(*v);
        }
      }
      default:
        break;
    }
    if (**c != '-' && !is_digit(**c)) return peek_error(msg::kExpectedValue);
    auto n = parse_number();
    if (!n) return n.take_error();
    switch (n->kind) {
      case Number::Kind::Unsigned: return nlohmann::ordered_json(n->u);
      case Number::Kind::Signed: return nlohmann::ordered_json(n->i);
      case Number::Kind::Float: break;
    }
    return nlohmann::ordered_json(n->f);
  }

  Status finish() {
    if (broken_) return broken();
    if (whitespace()) return peek_error(msg::kTrailingCharacters);
    return {};
  }

 private:
  struct Level {
    bool object;
    bool first;
  };

  Error broken() const { return fail(std::string(msg::kInvalidUtf8)); }

  Error at(std::size_t index, std::string_view message) const {
    std::size_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t k = 0; k < index; ++k) {
      if (s_[k] == '\n') {
        ++line;
        line_start = k + 1;
      }
    }
    return fail(msg::at_position(message, line, index - line_start));
  }
  // At the byte just looked at (counted as read), as a reader that stopped on it.
  Error peek_error(std::string_view message) const { return at(std::min(i_ + 1, s_.size()), message); }
  Error here(std::string_view message) const { return at(i_, message); }

  std::optional<char> peek() const {
    if (i_ < s_.size()) return s_[i_];
    return std::nullopt;
  }
  char peek_or_null() const { return i_ < s_.size() ? s_[i_] : '\0'; }

  std::optional<char> whitespace() {
    // Most tokens follow the one before them with no white space, or with one space.
    if (i_ < s_.size()) {
      const auto c = static_cast<unsigned char>(s_[i_]);
      if (c > ' ') return frame_ ? framed(static_cast<char>(c)) : static_cast<char>(c);
    }
    return skip_whitespace();
  }

  std::optional<char> skip_whitespace() {
    while (i_ < s_.size()) {
      // The indentation of the files' lines is most of their white space: its spaces are passed
      // eight at a time.
      if (i_ + 8 <= s_.size()) {
        std::uint64_t w;
        std::memcpy(&w, s_.data() + i_, 8);
        const std::uint64_t others = w ^ 0x2020202020202020ULL;
        if (others == 0) {
          i_ += 8;
          continue;
        }
        if constexpr (std::endian::native == std::endian::little) i_ += std::countr_zero(others) / 8;
      }
      const char c = s_[i_];
      if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return frame_ ? framed(c) : c;
      ++i_;
    }
    return std::nullopt;
  }

  // A stretch's first and last bytes are only ever met here, as the next token.
  char framed(char c) const {
    if (i_ == 0) return frame_->first;
    if (i_ + 1 == s_.size()) return frame_->second;
    return c;
  }

  // Every value read starts here: the colon after a key is read only when its value is, so a
  // key given twice is reported before what follows it.
  Result<std::optional<char>> before_value() {
    if (broken_) return broken();
    if (colon_pending_) {
      colon_pending_ = false;
      auto c = whitespace();
      if (!c) return peek_error(msg::kEofObject);
      if (*c != ':') return peek_error(msg::kExpectedColon);
      ++i_;
    }
    return whitespace();
  }

  // Where `line` (a line break, indentation and one character) next stands from here, sought
  // by its last character, which is much rarer in a data file than a line break.
  std::size_t find_line(std::string_view line) const {
    for (std::size_t at = i_ + line.size() - 1;; ++at) {
      at = s_.find(line.back(), at);
      if (at == std::string_view::npos) return at;
      if (s_.substr(at + 1 - line.size(), line.size()) == line) return at + 1 - line.size();
    }
  }

  Status parse_ident(std::string_view rest) {
    for (char want : rest) {
      if (i_ >= s_.size()) return here(msg::kEofValue);
      if (s_[i_++] != want) return here(msg::kExpectedIdent);
    }
    return {};
  }

  // A value of another type than `expected`: read as far as a reader does to name it.
  Error invalid_type_here(std::string_view expected) {
    const char c = peek_or_null();
    std::string found;
    switch (c) {
      case 'n':
        ++i_;
        if (auto st = parse_ident("ull"); !st) return st.take_error();
        found = msg::kFoundNull;
        break;
      case 't':
      case 'f':
        ++i_;
        if (auto st = parse_ident(c == 't' ? "rue" : "alse"); !st) return st.take_error();
        found = msg::found_bool(c == 't');
        break;
      case '"': {
        ++i_;
        auto s = parse_string();
        if (!s) return s.take_error();
        found = msg::found_string(*s);
        break;
      }
      case '[': found = msg::kFoundSequence; break;
      case '{': found = msg::kFoundMap; break;
      default:
        if (c == '-' || is_digit(c)) {
          auto n = parse_number();
          if (!n) return n.take_error();
          found = found_number(*n);
          break;
        }
        return peek_error(msg::kExpectedValue);
    }
    return here(msg::invalid_type(found, expected));
  }

  Result<Number> read_number(std::string_view expected) {
    auto c = before_value();
    if (!c) return c.take_error();
    if (!*c) return peek_error(msg::kEofValue);
    if (**c != '-' && !is_digit(**c)) return invalid_type_here(expected);
    return parse_number();
  }

  Result<Number> parse_number() {
    const std::size_t start = i_;
    bool negative = false;
    if (peek_or_null() == '-') {
      negative = true;
      ++i_;
    }
    if (i_ >= s_.size()) return here(msg::kEofValue);
    const char first = s_[i_++];
    std::uint64_t significand = 0;
    bool whole = true;  // no fraction, no exponent and within 64 bits
    bool nonzero = false;
    if (first == '0') {
      if (is_digit(peek_or_null())) return peek_error(msg::kInvalidNumber);
    } else if (first >= '1' && first <= '9') {
      significand = static_cast<std::uint64_t>(first - '0');
      nonzero = true;
      while (is_digit(peek_or_null())) {
        const auto digit = static_cast<std::uint64_t>(s_[i_] - '0');
        if (whole && significand > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) whole = false;
        if (whole) significand = significand * 10 + digit;
        ++i_;
      }
    } else {
      return here(msg::kInvalidNumber);
    }
    if (peek_or_null() == '.') {
      whole = false;
      ++i_;
      std::size_t digits = 0;
      while (is_digit(peek_or_null())) {
        if (s_[i_] != '0') nonzero = true;
        ++i_;
        ++digits;
      }
      if (digits == 0) return peek_error(peek() ? msg::kInvalidNumber : msg::kEofValue);
    }
    if (peek_or_null() == 'e' || peek_or_null() == 'E') {
      whole = false;
      ++i_;
      bool exp_positive = true;
      if (peek_or_null() == '+' || peek_or_null() == '-') exp_positive = s_[i_++] == '+';
      if (i_ >= s_.size()) return here(msg::kEofValue);
      if (!is_digit(s_[i_++])) return here(msg::kInvalidNumber);
      std::int64_t exp = s_[i_ - 1] - '0';
      while (is_digit(peek_or_null())) {
        exp = exp * 10 + (s_[i_++] - '0');
        if (exp > std::numeric_limits<std::int32_t>::max()) {
          // An exponent beyond 32 bits: infinity is refused, zero is zero.
          if (nonzero && exp_positive) return here(msg::kNumberOutOfRange);
          while (is_digit(peek_or_null())) ++i_;
          return Number::of_float(negative ? -0.0 : 0.0);
        }
      }
    }
    if (whole) {
      if (!negative) return Number::of_unsigned(significand);
      // -0 is a fraction, as is a negative whole number beyond 64 bits.
      if (significand != 0 && significand <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
        return Number::of_signed(static_cast<std::int64_t>(0 - significand));
      }
    }
    auto v = decimal_to_double(s_.substr(start, i_ - start));
    if (!v || !std::isfinite(*v)) return here(msg::kNumberOutOfRange);
    return Number::of_float(*v);
  }

  // Four hex digits; all four are read before they are judged.
  Result<std::uint32_t> hex_escape() {
    if (s_.size() - i_ < 4) {
      i_ = s_.size();
      return here(msg::kEofString);
    }
    std::uint32_t v = 0;
    bool ok = true;
    for (int k = 0; k < 4; ++k) {
      const int h = hex_value(s_[i_ + k]);
      if (h < 0) ok = false;
      v = (v << 4) | static_cast<std::uint32_t>(h < 0 ? 0 : h);
    }
    i_ += 4;
    if (!ok) return here(msg::kInvalidEscape);
    return v;
  }

  // After the opening quote: most strings hold no escape, and are then read as they stand in
  // the text. Nothing is read when this one holds one.
  std::optional<std::string_view> plain_string() {
    const std::size_t end = next_escape(s_, i_);
    if (end >= s_.size() || s_[end] != '"') return std::nullopt;
    const std::string_view text = s_.substr(i_, end - i_);
    i_ = end + 1;
    return text;
  }

  // After the opening quote.
  Result<std::string> parse_string() {
    if (auto plain = plain_string()) return std::string(*plain);
    std::string out;
    for (;;) {
      const std::size_t start = i_;
      i_ = next_escape(s_, i_);
      out.append(s_.substr(start, i_ - start));
      if (i_ >= s_.size()) return here(msg::kEofString);
      const char c = s_[i_++];
      if (c == '"') return out;
      if (c != '\\') return here(msg::kControlCharacter);
      if (auto st = parse_escape(out); !st) return st.take_error();
    }
  }

  // After the backslash.
  Status parse_escape(std::string& out) {
    if (i_ >= s_.size()) return here(msg::kEofString);
    switch (s_[i_++]) {
      case '"': out += '"'; return {};
      case '\\': out += '\\'; return {};
      case '/': out += '/'; return {};
      case 'b': out += '\b'; return {};
      case 'f': out += '\f'; return {};
      case 'n': out += '\n'; return {};
      case 'r': out += '\r'; return {};
      case 't': out += '\t'; return {};
      case 'u': break;
      default: return here(msg::kInvalidEscape);
    }
    auto n = hex_escape();
    if (!n) return n.take_error();
    if (*n >= 0xDC00 && *n <= 0xDFFF) return here(msg::kLoneSurrogate);
    if (*n < 0xD800 || *n > 0xDBFF) {
      push_utf8(out, *n);
      return {};
    }
    // A leading surrogate: its trailing half must follow as a second escape.
    for (char want : {'\\', 'u'}) {
      if (i_ >= s_.size()) return here(msg::kEofString);
      if (s_[i_++] != want) return here(msg::kUnexpectedEndOfHexEscape);
    }
    auto n2 = hex_escape();
    if (!n2) return n2.take_error();
    if (*n2 < 0xDC00 || *n2 > 0xDFFF) return here(msg::kLoneSurrogate);
    push_utf8(out, (((*n - 0xD800) << 10) | (*n2 - 0xDC00)) + 0x10000);
    return {};
  }

  // ---- skipping a value whatever it holds: iterative, syntax checked, numbers unread ----

  Status ignore_number() {
    const char first = i_ < s_.size() ? s_[i_++] : '\0';
    if (first == '0') {
      if (is_digit(peek_or_null())) return peek_error(msg::kInvalidNumber);
    } else if (first >= '1' && first <= '9') {
      while (is_digit(peek_or_null())) ++i_;
    } else {
      return here(msg::kInvalidNumber);
    }
    if (peek_or_null() == '.') {
      ++i_;
      if (!is_digit(peek_or_null())) return peek_error(msg::kInvalidNumber);
      while (is_digit(peek_or_null())) ++i_;
    }
    if (peek_or_null() == 'e' || peek_or_null() == 'E') {
      ++i_;
      if (peek_or_null() == '+' || peek_or_null() == '-') ++i_;
      const char d = i_ < s_.size() ? s_[i_++] : '\0';
      if (!is_digit(d)) return here(msg::kInvalidNumber);
      while (is_digit(peek_or_null())) ++i_;
    }
    return {};
  }

  Status ignore_string() {
    for (;;) {
      i_ = next_escape(s_, i_);
      if (i_ >= s_.size()) return here(msg::kEofString);
      const char c = s_[i_];
      if (c == '"') {
        ++i_;
        return {};
      }
      if (c != '\\') return here(msg::kControlCharacter);
      ++i_;
      if (i_ >= s_.size()) return here(msg::kEofString);
      switch (s_[i_++]) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': break;
        case 'u':
          if (auto n = hex_escape(); !n) return n.take_error();
          break;
        default: return here(msg::kInvalidEscape);
      }
    }
  }

  // `commas`, when given, receives the offsets of the commas between the value's own elements.
  Status ignore_value(std::vector<std::size_t>* commas) {
    std::string frames;  // the open brackets, innermost last
    for (;;) {
      auto c = whitespace();
      if (!c) return peek_error(msg::kEofValue);
      bool opened = false;
      switch (*c) {
        case 'n': ++i_; if (auto st = parse_ident("ull"); !st) return st; break;
        case 't': ++i_; if (auto st = parse_ident("rue"); !st) return st; break;
        case 'f': ++i_; if (auto st = parse_ident("alse"); !st) return st; break;
        case '-': ++i_; if (auto st = ignore_number(); !st) return st; break;
        case '"': ++i_; if (auto st = ignore_string(); !st) return st; break;
        case '[':
        case '{':
          ++i_;
          frames += *c;
          opened = true;
          break;
        default:
          if (!is_digit(*c)) return peek_error(msg::kExpectedValue);
          if (auto st = ignore_number(); !st) return st;
      }
      // After a value, or right after an opening bracket: close what ends here.
      bool accept_comma = !opened;
      for (;;) {
        if (frames.empty()) return {};
        const char frame = frames.back();
        auto d = whitespace();
        if (!d) return peek_error(frame == '[' ? msg::kEofList : msg::kEofObject);
        if (*d == ',' && accept_comma) {
          if (commas && frames.size() == 1) commas->push_back(i_);
          ++i_;
          break;
        }
        if ((*d == ']' && frame == '[') || (*d == '}' && frame == '{')) {
          ++i_;
          frames.pop_back();
          accept_comma = true;
          continue;
        }
        if (accept_comma) return peek_error(frame == '[' ? msg::kExpectedListCommaOrEnd : msg::kExpectedObjectCommaOrEnd);
        break;
      }
      if (frames.back() == '{') {
        auto k = whitespace();
        if (!k) return peek_error(msg::kEofObject);
        if (*k != '"') return peek_error(msg::kKeyMustBeString);
        ++i_;
        if (auto st = ignore_string(); !st) return st;
        auto colon = whitespace();
        if (!colon) return peek_error(msg::kEofObject);
        if (*colon != ':') return peek_error(msg::kExpectedColon);
        ++i_;
      }
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::string key_;  // the last key read, when it held an escape
  std::vector<Level> levels_;
  bool colon_pending_ = false;
  bool broken_ = false;
  std::optional<std::pair<char, char>> frame_;
};

}  // namespace

std::unique_ptr<Source> text_source(std::string_view text, bool checked_utf8) {
  return std::make_unique<TextSource>(text, checked_utf8);
}

std::unique_ptr<Source> stretch_source(std::string_view stretch, char open, char close) {
  return std::make_unique<TextSource>(stretch, open, close);
}

Result<nlohmann::ordered_json> parse_document(std::string_view text) {
  TextSource src(text);
  auto value = src.read_any();
  if (!value) return value;
  if (auto st = src.finish(); !st) return st.take_error();
  return value;
}

Status finish_text(Source& src) {
  auto* text = dynamic_cast<TextSource*>(&src);
  return text ? text->finish() : Status{};
}

}  // namespace tv::json
