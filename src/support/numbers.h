// Numbers as text, independent of the process locale (GTK sets it): the shortest round-trip
// form of the JSON writer, fixed decimals rounded half-to-even on the exact binary value, and a
// strict decimal reader.
#pragma once

#include <cstdint>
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
// leading '-' whenever the sign bit is set, so negative zero and amounts that round to zero
// keep it (-0.001 -> "-0.00" at 2); 2.675 -> "2.67" at 2, 1.25 -> "1.2" at 1. Non-finite
// values give "inf", "-inf" and "NaN".
std::string format_fixed(double v, int decimals);

// Strict decimal grammar: an optional sign ('+' or '-'), digits with at most one decimal
// point (digits on both sides or on one side only: "1." and ".5" read, "." does not), an
// optional exponent ('e' or 'E', optional sign, at least one digit); no white space, no
// inf/nan words, no hex. Nothing when the text does not match or the value is beyond the range
// of a double (1e400); a value too small for one reads as zero (1e-400).
std::optional<double> parse_decimal(std::string_view text);

// The double nearest to a text that already matches the decimal grammar without a leading
// '+' (the JSON reader checks its own grammar first). Nothing when the value is beyond the
// range of a double; a value too small for one becomes zero of its sign.
std::optional<double> decimal_to_double(std::string_view checked);

// The shortest decimal that reads back to a finite double, as digits x 10^exponent: 2499.975
// is 2499975 x 10^-3, 150 is 15 x 10^1. This is the number as the user wrote it (the JSON files
// write the same digits). Nothing for a value that is not finite.
struct ShortestDecimal {
  std::int64_t digits = 0;  // at most 17 of them, signed
  int exponent = 0;
};
std::optional<ShortestDecimal> shortest_decimal(double v);

// That decimal in fixed notation with at least `min_decimals` decimals and all it has beyond
// them, never rounded, never in exponent form: 8.875 -> "8.875", 20 -> "20.00" at 2,
// 1e-7 -> "0.0000001". Non-finite values give "inf", "-inf" and "NaN".
std::string format_shortest_fixed(double v, int min_decimals);

using Int128 = __int128;

enum class HalfRounding { ToEven, AwayFromZero };

// n x 10^exp10 / divisor (divisor above 0) rounded to a whole number, an exact half as `half`
// says, computed exactly; nothing when the result or a step on the way leaves the 128-bit range.
std::optional<Int128> round_scaled(Int128 n, int exp10, Int128 divisor, HalfRounding half);

// Where the program asks whether an amount or a number of hours is zero, a value at or below
// this counts as zero.
inline constexpr double kZeroEpsilon = 2.220446049250313e-16;

}  // namespace tv
