// Hours text, read by the rule the page's day cells keep (readHoursText in ui/src/lib/hours.ts;
// tests/fixtures/hours-cases.json holds the cases both sides read): a number, "<n>h",
// "<n>h <minutes>[m]", "<minutes>m" or a clock's "h:mm" (optionally followed by "h"), a comma
// standing for the decimal point, up to one day's 24 hours. Written by hand because the page's
// rule is a handful of regular expressions over JavaScript's idea of white space, which no
// library here shares.
#include "retainer/ledger/hours.h"

#include <cmath>
#include <optional>
#include <string>

#include "support/numbers.h"

namespace tv {
namespace {

// The byte length of the white space character at `pos` as JavaScript's trim() and \s know it
// (ASCII tab to carriage return and space, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029,
// U+202F, U+205F, U+3000 and U+FEFF), or 0.
std::size_t space_at(std::string_view t, std::size_t pos) {
  if (pos >= t.size()) return 0;
  const auto b = [&](std::size_t i) { return pos + i < t.size() ? static_cast<unsigned char>(t[pos + i]) : 0u; };
  const unsigned c = b(0);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (c == 0xC2 && b(1) == 0xA0) return 2;                             // U+00A0
  if (c == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;             // U+1680
  if (c == 0xE2 && b(1) == 0x80) {                                     // U+2000-200A, 2028, 2029, 202F
    const unsigned last = b(2);
    return (last >= 0x80 && last <= 0x8A) || last == 0xA8 || last == 0xA9 || last == 0xAF ? 3 : 0;
  }
  if (c == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;             // U+205F
  if (c == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;             // U+3000
  if (c == 0xEF && b(1) == 0xBB && b(2) == 0xBF) return 3;             // U+FEFF
  return 0;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The text between its white space ends, lower-cased where it matters (only "H" and "M" can
// take part in a reading) and with every comma a decimal point.
std::string folded(std::string_view text) {
  std::size_t begin = 0;
  while (std::size_t n = space_at(text, begin)) begin += n;
  std::size_t end = begin;
  for (std::size_t i = begin; i < text.size();) {
    if (std::size_t n = space_at(text, i)) {
      i += n;
      continue;
    }
    ++i;
    end = i;
  }
  std::string out(text.substr(begin, end - begin));
  for (char& c : out) {
    if (c == 'H') c = 'h';
    if (c == 'M') c = 'm';
    if (c == ',') c = '.';
  }
  return out;
}

// A left-to-right reader of the folded text, one piece of a written form at a time.
class Cursor {
 public:
  explicit Cursor(std::string_view t) : t_(t) {}
  bool at_end() const { return i_ == t_.size(); }
  void skip_spaces() {
    while (std::size_t n = space_at(t_, i_)) i_ += n;
  }
  bool take(char c) {
    if (i_ < t_.size() && t_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  // Digits, at least one.
  std::optional<std::string_view> digits() {
    const std::size_t from = i_;
    while (i_ < t_.size() && is_digit(t_[i_])) ++i_;
    if (i_ == from) return std::nullopt;
    return t_.substr(from, i_ - from);
  }
  // "12", "1.5", "2." or ".5".
  std::optional<std::string_view> decimal() {
    const std::size_t from = i_;
    const bool whole = digits().has_value();
    if (take('.')) {
      const bool fraction = digits().has_value();
      if (!whole && !fraction) i_ = from;
    }
    if (i_ == from) return std::nullopt;
    return t_.substr(from, i_ - from);
  }

 private:
  std::string_view t_;
  std::size_t i_ = 0;
};

// The number of a piece of digits and at most one point; beyond the range of a double it can
// be no day's hours.
double number_of(std::string_view piece) { return parse_decimal(piece).value_or(INFINITY); }

// The hours of a folded text, or nothing when it is no written form of hours.
std::optional<double> hours_of_form(std::string_view t) {
  {
    // A clock's "1:30", "0:15" or "1:30h": minutes from 00 to 59.
    Cursor c(t);
    const auto h = c.digits();
    if (h && c.take(':')) {
      const auto mm = c.digits();
      if (!mm || mm->size() != 2 || (*mm)[0] > '5') return std::nullopt;
      c.skip_spaces();
      if (c.take('h') || c.at_end()) {
        if (!c.at_end()) return std::nullopt;
        return number_of(*h) + number_of(*mm) / 60.0;
      }
      return std::nullopt;
    }
  }
  {
    // Whole minutes: "45m", "90 m".
    Cursor c(t);
    const auto minutes = c.digits();
    c.skip_spaces();
    if (minutes && c.take('m') && c.at_end()) return number_of(*minutes) / 60.0;
  }
  Cursor c(t);
  const auto hours = c.decimal();
  if (!hours) return std::nullopt;
  if (c.at_end()) return number_of(*hours);  // "1.5"
  c.skip_spaces();
  if (!c.take('h')) return std::nullopt;
  c.skip_spaces();
  if (c.at_end()) return number_of(*hours);  // "2h"
  // "1h 30m", and "1h 30" as people mean it.
  const auto minutes = c.digits();
  if (!minutes) return std::nullopt;
  c.skip_spaces();
  c.take('m');
  if (!c.at_end()) return std::nullopt;
  return number_of(*hours) + number_of(*minutes) / 60.0;
}

}  // namespace

double whole_minutes(double hours) {
  constexpr double kExactBelow = 1e15;
  if (!(std::fabs(hours) < kExactBelow)) return std::round(hours * 60.0);
  const ShortestDecimal d = *shortest_decimal(hours);
  // At most 17 digits times 60 and a power of ten: always within the 128-bit range here.
  return static_cast<double>(*round_scaled(Int128(d.digits) * 60, d.exponent, 1, HalfRounding::AwayFromZero));
}

double parse_hours(std::string_view text) {
  const auto hours = hours_of_form(folded(text));
  return hours && *hours <= kDayHoursLimit ? *hours : 0.0;
}

}  // namespace tv
