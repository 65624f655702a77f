// The older key=value settings file "tallyvane.conf": read when there is no usable settings
// file, never written.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "retainer/settings/config.h"

namespace tv {

// Applies the file's lines in order over `config` (normally default_config()); unknown keys,
// comments, section lines and lines without "=" are skipped, and the last line naming a field
// wins. The caller normalises the result.
void apply_legacy_settings(std::string_view text, Config& config);

// True exactly for "1", "on", "yes" and "true" after trimming; letter case counts.
bool parse_bool(std::string_view text);

// The older file's number forms. Unsigned: decimal digits after at most one "+", leading zeros
// allowed, nothing when out of range. Decimal: optional sign, digits with optional fraction and
// exponent, or inf / infinity / nan in any letter case; an out-of-range exponent gives infinity
// or zero as a parser of floating-point numbers would.
std::optional<std::uint64_t> parse_legacy_unsigned(std::string_view text, std::uint64_t max);
std::optional<double> parse_legacy_decimal(std::string_view text);

}  // namespace tv
