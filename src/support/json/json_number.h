// A JSON number as the reader found it (whole numbers kept apart from fractions, as the typed
// fields need) and its conversion to the field types, shared by both sources.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/result.h"

namespace tv::json {

struct Number {
  enum class Kind { Unsigned, Signed, Float };
  Kind kind = Kind::Unsigned;
  std::uint64_t u = 0;  // Unsigned: any whole number >= 0
  std::int64_t i = 0;   // Signed: a whole number < 0
  double f = 0;         // Float: a fraction, an exponent, -0 or a whole number beyond 64 bits

  static Number of_unsigned(std::uint64_t v) { return {Kind::Unsigned, v, 0, 0}; }
  static Number of_signed(std::int64_t v) {
    return v >= 0 ? of_unsigned(static_cast<std::uint64_t>(v)) : Number{Kind::Signed, 0, v, 0};
  }
  static Number of_float(double v) { return {Kind::Float, 0, 0, v}; }
};

// How the messages name the number ("integer `3`", "floating point `1.5`").
std::string found_number(const Number& n);

// The conversions of the typed fields; failures carry no position yet.
double number_as_f64(const Number& n);
Result<std::int64_t> number_as_integer(const Number& n, std::int64_t min, std::int64_t max, std::string_view type);
Result<std::uint64_t> number_as_u64(const Number& n);

}  // namespace tv::json
