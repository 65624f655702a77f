// The fields of a fuzz input that stands for records rather than for one file: texts separated
// by the byte 0x1F (the unit separator, which no field needs), taken one after the other. A
// field read past the end is empty, so every input, however short, gives whole records.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "support/numbers.h"
#include "support/text.h"

namespace tv::fuzz_testing {

// Numbers at the bounds of what a record may hold or the documents print: zeros of both signs,
// the smallest doubles, exact halves of a cent, the bounds of money (10^13 keeps its cents in a
// double, 10^30 is where figures stop), the largest doubles, and hours around a day.
inline constexpr std::array<double, 28> kBoundNumbers = {
    0.0,     -0.0,   5e-324, 2.2250738585072014e-308, 2.220446049250313e-16, 1e-7, 0.005,
    0.125,   2.675,  999.995, 1234567.891, 9999999999999.99, 1e13, 9007199254740993.0,
    1e15,    1e21,   9.99e29, 1e30,   1e31, std::numeric_limits<double>::max(), -1e-300, -1234.567,
    -0.005, -1e30,  -std::numeric_limits<double>::max(), 24.0, 24.000001, 1e9};

class FuzzFields {
 public:
  static constexpr char kSeparator = '\x1F';

  explicit FuzzFields(std::string_view input) : rest_(input) {}

  bool done() const { return rest_.empty(); }

  // The next field as it is.
  std::string_view raw() {
    const std::size_t end = rest_.find(kSeparator);
    const std::string_view field = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    return field;
  }

  // The next field made valid UTF-8, as every text the program reads from its files and
  // commands is.
  std::string text() { return to_valid_utf8(raw()); }

  // The next field as a number a record or the settings may hold, always finite: "#n" is the
  // n-th of kBoundNumbers (counted round), a decimal is read as the files read it, anything
  // else is 0.
  double number() {
    const std::string_view field = raw();
    if (!field.empty() && field.front() == '#') {
      std::size_t n = 0;
      for (char c : field.substr(1)) n = n * 10 + static_cast<unsigned char>(c) % 10;
      return kBoundNumbers[n % kBoundNumbers.size()];
    }
    const auto value = parse_decimal(field);
    return value && std::isfinite(*value) ? *value : 0.0;
  }

  // The next field as a small whole number: its first byte.
  unsigned small() {
    const std::string_view field = raw();
    return field.empty() ? 0u : static_cast<unsigned char>(field.front());
  }

  bool flag() { return small() % 2 == 1; }

 private:
  std::string_view rest_;
};

}  // namespace tv::fuzz_testing
