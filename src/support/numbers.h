// Numbers as text, independent of the process locale (GTK sets it): the shortest round-trip
// form of the JSON writer, fixed decimals rounded half-to-even on the exact binary value, and a
// strict decimal reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tv {

// Shortest digits that read back to the same double, laid out as the JSON files have them:
// fixed notation when the decimal exponent k satisfies -5 < k <= 16, whole numbers with ".0"
// (150.0, 1000000.0), otherwise exponent form (1e16 -> "1e16", 1e-7 -> "1e-7"). Non-finite
// values give "null".
std::string format_json_number(double v);

// The exact value rounded to `decimals` places, half to even, never in exponent form, with a
// leading '-' when negative (2.675 -> "2.67" at 2, 1.25 -> "1.2" at 1).
std::string format_fixed(double v, int decimals);

// Strict decimal grammar: optional sign, digits, optional fraction, optional exponent; no
// white space, no inf/nan words, no hex. Nothing when the text does not match or the value is
// not finite.
std::optional<double> parse_decimal(std::string_view text);

// Where the program asks whether an amount or a number of hours is zero, a value at or below
// this counts as zero.
inline constexpr double kZeroEpsilon = 2.220446049250313e-16;

}  // namespace tv
