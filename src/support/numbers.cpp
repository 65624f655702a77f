// Locale-independent number texts on top of std::to_chars / std::from_chars, which neither read
// nor write the process locale.
#include "support/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace tv {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string format_json_number(double v) {
  if (!std::isfinite(v)) return "null";
  if (v == 0) return std::signbit(v) ? "-0.0" : "0.0";
  // Whole numbers (rates, fees, hours: most numbers of a data file) below 10^15 come out as
  // their digits and ".0" either way; written directly, without the digit analysis below.
  if (std::fabs(v) < 1e15 && v == std::trunc(v)) {
    char whole[24];
    const auto end = std::to_chars(whole, whole + sizeof whole, static_cast<long long>(v)).ptr;
    std::string out(whole, end);
    out += ".0";
    return out;
  }

  // Shortest round-trip digits and their exponent, then laid out as the files have always
  // had them: to_chars alone would pick "1e+06" for a million.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));

  std::string out;
  if (sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  const std::size_t e_at = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e_at)) {
    if (c != '.') digits += c;
  }
  int exp10 = 0;
  std::from_chars(sci.data() + e_at + 1 + (sci[e_at + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp10);

  const int length = static_cast<int>(digits.size());
  const int kk = exp10 + 1;  // 10^(kk-1) <= |v| < 10^kk
  if (length <= kk && kk <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(kk - length), '0');
    out += ".0";
  } else if (0 < kk && kk <= 16) {
    out += digits.substr(0, static_cast<std::size_t>(kk));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(kk));
  } else if (-5 < kk && kk <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-kk), '0');
    out += digits;
  } else {
    out += digits[0];
    if (length > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(kk - 1);
  }
  return out;
}

std::string format_fixed(double v, int decimals) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (decimals < 0) decimals = 0;
  // The largest double has 309 integer digits.
  std::string out(static_cast<std::size_t>(330 + decimals), '\0');
  auto res = std::to_chars(out.data(), out.data() + out.size(), v, std::chars_format::fixed, decimals);
  out.resize(static_cast<std::size_t>(res.ptr - out.data()));
  return out;
}

std::optional<double> decimal_to_double(std::string_view checked) {
  double value = 0;
  const char* first = checked.data();
  const char* last = checked.data() + checked.size();
  auto res = std::from_chars(first, last, value, std::chars_format::general);
  if (res.ec == std::errc() && res.ptr == last) return value;
  if (res.ec != std::errc::result_out_of_range) return std::nullopt;

  // from_chars leaves the value unset both ways; tell a value too large from one too small by
  // the decimal position of its first significant digit.
  const bool negative = !checked.empty() && checked.front() == '-';
  std::size_t i = negative ? 1 : 0;
  std::int64_t magnitude = 0;  // the first significant digit stands at 10^(magnitude-1)
  bool significant = false;
  for (; i < checked.size() && is_digit(checked[i]); ++i) {
    if (checked[i] != '0') significant = true;
    if (significant) ++magnitude;
  }
  if (i < checked.size() && checked[i] == '.') {
    for (++i; i < checked.size() && is_digit(checked[i]); ++i) {
      if (significant) continue;
      if (checked[i] != '0') {
        significant = true;
      } else {
        --magnitude;
      }
    }
  }
  std::int64_t exponent = 0;
  if (i < checked.size() && (checked[i] == 'e' || checked[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < checked.size() && (checked[i] == '+' || checked[i] == '-')) exp_negative = checked[i++] == '-';
    for (; i < checked.size() && is_digit(checked[i]); ++i) {
      if (exponent < 100000) exponent = exponent * 10 + (checked[i] - '0');
    }
    if (exp_negative) exponent = -exponent;
  }
  if (magnitude + exponent > 0) return std::nullopt;
  return negative ? -0.0 : 0.0;
}

std::optional<double> parse_decimal(std::string_view text) {
  std::size_t i = 0;
  bool plus = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    plus = text[i] == '+';
    ++i;
  }
  std::size_t digits = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) ++digits;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && is_digit(text[i]); ++i) ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  return decimal_to_double(plus ? text.substr(1) : text);
}

}  // namespace tv
