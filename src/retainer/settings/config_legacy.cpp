// Reader of the older key=value settings file: its keys are the schema's file keys, each read by
// the older forms of its kind, but for the few settings the older file wrote its own way.
#include "retainer/settings/config_legacy.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <limits>
#include <locale.h>
#include <string>
#include <type_traits>
#include <variant>

#include "retainer/settings/config_defaults.h"
#include "retainer/settings/settings_schema.h"
#include "support/text.h"

namespace tv {
namespace {

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// digits [ "." digits ] [ ("e"|"E") [sign] digits ], with a digit before or after the point.
bool is_decimal_literal(std::string_view s) {
  std::size_t i = 0;
  std::size_t mantissa_digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++mantissa_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++mantissa_digits;
  }
  if (mantissa_digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t exponent_start = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    if (i == exponent_start) return false;
  }
  return i == s.size();
}

// strtod without the process locale (GTK sets it, and a comma locale would cut "19.5" short).
double c_locale_strtod(const std::string& literal) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return strtod_l(literal.c_str(), nullptr, c_locale);
}

std::string with_line_breaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out.push_back('\n');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

using Apply = void (*)(Config&, std::string_view);

struct LegacyForm {
  std::string_view key;
  Apply apply;
};

// Where the older file reads a value otherwise than its kind says (see read_by_kind).
const LegacyForm kLegacyForms[] = {
    // Texts that kept their line breaks as "\n".
    {"invoice_terms", [](Config& c, std::string_view v) { c.invoice_terms = with_line_breaks(trim(v)); }},
    {"consultant_address", [](Config& c, std::string_view v) { c.consultant_address = with_line_breaks(trim(v)); }},
    {"payment_instructions",
     [](Config& c, std::string_view v) { c.payment_instructions = with_line_breaks(trim(v)); }},
    // A blank code here means the locale's currency, where normalize_config would read a blank
    // code from the symbol; and the symbol is cut as it is read, so the load's pass is its second.
    {"currency_code", [](Config& c, std::string_view v) { c.currency_code = normalize_currency_code(v); }},
    {"currency_symbol", [](Config& c, std::string_view v) { c.currency_symbol = normalize_currency_symbol(v); }},
    // The name older versions used for the chosen logo.
    {"consultant_logo_source_path", [](Config& c, std::string_view v) { c.consultant_logo_path = trim(v); }},
};

// A setting's value by the older file's forms of its kind: texts trimmed, the yes words of
// parse_bool, and numbers that do not read (or are out of range) giving the first-start value.
// The load's normalize_config brings each into canonical form.
void read_by_kind(const Setting& setting, std::string_view value, const Config& first_start, Config& config) {
  const std::string text = trim(value);
  std::visit(
      [&](auto member) {
        using M = std::remove_reference_t<decltype(config.*member)>;
        if constexpr (std::is_same_v<M, std::string>) {
          config.*member = text;
        } else if constexpr (std::is_same_v<M, bool>) {
          config.*member = parse_bool(text);
        } else if constexpr (std::is_same_v<M, double>) {
          config.*member = parse_legacy_decimal(text).value_or(first_start.*member);
        } else {
          const auto number = parse_legacy_unsigned(text, std::numeric_limits<M>::max());
          config.*member = number ? static_cast<M>(*number) : first_start.*member;
        }
      },
      setting.member);
}

}  // namespace

bool parse_bool(std::string_view text) {
  const std::string t = trim(text);
  return t == "1" || t == "on" || t == "yes" || t == "true";
}

std::optional<std::uint64_t> parse_legacy_unsigned(std::string_view text, std::uint64_t max) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<double> parse_legacy_decimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (equals_ignoring_ascii_case(text, "inf") || equals_ignoring_ascii_case(text, "infinity")) {
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (equals_ignoring_ascii_case(text, "nan")) return std::numeric_limits<double>::quiet_NaN();
  if (!is_decimal_literal(text)) return std::nullopt;
  const double magnitude = c_locale_strtod(std::string(text));
  return negative ? -magnitude : magnitude;
}

void apply_legacy_settings(std::string_view text, Config& config) {
  const Config first_start = default_config();
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

    const std::string line = trim(raw);
    if (line.empty() || line.front() == '#' || line.front() == '[') continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = trim(std::string_view(line).substr(0, eq));
    const std::string_view value = std::string_view(line).substr(eq + 1);
    const auto form = std::find_if(std::begin(kLegacyForms), std::end(kLegacyForms),
                                   [&](const LegacyForm& f) { return f.key == key; });
    if (form != std::end(kLegacyForms)) {
      form->apply(config, value);
      continue;
    }
    const auto setting =
        std::find_if(kSettings.begin(), kSettings.end(), [&](const Setting& s) { return s.file_key == key; });
    if (setting != kSettings.end()) read_by_kind(*setting, value, first_start, config);
  }
}

}  // namespace tv
