// Hours text: "<hours>h <minutes>m", "<hours>h", "<minutes>m" or a plain number, where only the
// first "h" splits the text and minutes count only when the rest ends in "m".
#include "retainer/ledger/hours.h"

#include <cmath>
#include <string>

#include "support/numbers.h"
#include "support/text.h"

namespace tv {
namespace {

// A trimmed piece read as one decimal number; anything else counts as 0.
double number_or_zero(std::string_view piece) { return parse_decimal(trim(piece)).value_or(0.0); }

double read_hours(const std::string& text) {
  if (text.empty()) return 0.0;
  const auto h = text.find('h');
  if (h != std::string::npos) {
    const double hours = number_or_zero(std::string_view(text).substr(0, h));
    const std::string rest = trim(std::string_view(text).substr(h + 1));
    double minutes = 0.0;
    if (!rest.empty() && rest.back() == 'm') minutes = number_or_zero(std::string_view(rest).substr(0, rest.size() - 1));
    return hours + minutes / 60.0;
  }
  if (text.back() == 'm') return number_or_zero(std::string_view(text).substr(0, text.size() - 1)) / 60.0;
  return number_or_zero(text);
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
  // Lower-casing never turns another character into 'h', 'm', 'e' or a digit, so it only
  // folds "H", "M" and "E".
  const double hours = read_hours(to_lower(trim(text)));
  // Two huge parts ("1.7e308h 1.7e308m") can still add up past the largest double.
  return std::isfinite(hours) ? hours : 0.0;
}

}  // namespace tv
