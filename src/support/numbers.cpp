// Locale-independent number texts on top of std::to_chars / std::from_chars, which neither read
// nor write the process locale.
#include "support/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "support/text.h"

namespace tv {

namespace {

using UInt128 = unsigned __int128;

// 10^k for k up to 38, the largest power of ten an unsigned 128-bit integer holds; nothing beyond.
std::optional<UInt128> power_of_ten(int k) {
  if (k < 0 || k > 38) return std::nullopt;
  UInt128 p = 1;
  for (int i = 0; i < k; ++i) p *= 10;
  return p;
}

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

std::optional<ShortestDecimal> shortest_decimal(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  // "-d.ddde+XX": the shortest digits that read back to v, and the exponent of the first.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e_at = sci.find('e');
  std::int64_t digits = 0;
  int count = 0;
  for (char c : sci.substr(0, e_at)) {
    if (!is_digit(c)) continue;
    digits = digits * 10 + (c - '0');
    ++count;
  }
  int exp10 = 0;
  std::from_chars(sci.data() + e_at + 1 + (sci[e_at + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp10);
  return ShortestDecimal{sci.front() == '-' ? -digits : digits, exp10 - (count - 1)};
}

std::string format_shortest_fixed(double v, int min_decimals) {
  const auto d = shortest_decimal(v);
  if (!d) return format_fixed(v, min_decimals);
  const std::string digits = std::to_string(d->digits < 0 ? -d->digits : d->digits);
  std::string whole;
  std::string fraction;
  if (d->exponent >= 0) {
    whole = digits + std::string(static_cast<std::size_t>(d->digits == 0 ? 0 : d->exponent), '0');
  } else {
    const long point = static_cast<long>(digits.size()) + d->exponent;
    if (point <= 0) {
      whole = "0";
      fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else {
      whole = digits.substr(0, static_cast<std::size_t>(point));
      fraction = digits.substr(static_cast<std::size_t>(point));
    }
  }
  if (static_cast<int>(fraction.size()) < min_decimals) fraction.append(static_cast<std::size_t>(min_decimals) - fraction.size(), '0');
  return (d->digits < 0 ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
}

std::optional<Int128> round_scaled(Int128 n, int exp10, Int128 divisor, HalfRounding half) {
  if (divisor <= 0) return std::nullopt;
  const bool negative = n < 0;
  // The magnitude, also of the most negative value.
  UInt128 numerator = negative ? UInt128(0) - static_cast<UInt128>(n) : static_cast<UInt128>(n);
  std::optional<UInt128> denominator = static_cast<UInt128>(divisor);
  if (exp10 >= 0) {
    const auto scale = power_of_ten(exp10);
    if (numerator != 0 && (!scale || __builtin_mul_overflow(numerator, *scale, &numerator))) return std::nullopt;
  } else {
    // A denominator past the range is larger than twice any numerator: the quotient rounds to 0.
    const auto scale = power_of_ten(-exp10);
    UInt128 product = 0;
    if (!scale || __builtin_mul_overflow(*denominator, *scale, &product)) return Int128(0);
    denominator = product;
  }
  UInt128 quotient = numerator / *denominator;
  const UInt128 rest = numerator % *denominator;
  const UInt128 other = *denominator - rest;
  const bool odd = (quotient & 1) != 0;
  if (rest > other || (rest == other && (half == HalfRounding::AwayFromZero || odd))) ++quotient;
  constexpr UInt128 kMax = (UInt128(1) << 127) - 1;
  if (quotient > kMax) return std::nullopt;
  return negative ? -static_cast<Int128>(quotient) : static_cast<Int128>(quotient);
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
