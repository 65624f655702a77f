// Reader of the older key=value settings file and of its value forms.
#include "retainer/settings/config_legacy.h"

#include <clocale>
#include <cstdlib>
#include <functional>
#include <limits>
#include <locale.h>
#include <string>

#include "retainer/settings/config_defaults.h"
#include "support/text.h"

namespace tv {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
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

struct LegacyKey {
  std::string_view key;
  Apply apply;
};

#define TV_TRIMMED(field) [](Config& c, std::string_view v) { c.field = trim(v); }
#define TV_MULTILINE(field) [](Config& c, std::string_view v) { c.field = with_line_breaks(trim(v)); }
#define TV_BOOL(field) [](Config& c, std::string_view v) { c.field = parse_bool(v); }

const LegacyKey kLegacyKeys[] = {
    {"tax_rate",
     [](Config& c, std::string_view v) { c.tax_rate = normalize_tax_rate(parse_legacy_decimal(trim(v)).value_or(0.0)); }},
    {"week_start_day",
     [](Config& c, std::string_view v) {
       const auto day = parse_legacy_unsigned(trim(v), std::numeric_limits<std::uint8_t>::max());
       c.week_start_day = normalize_week_start_day(static_cast<std::uint8_t>(day.value_or(1)));
     }},
    {"next_invoice_number",
     [](Config& c, std::string_view v) {
       const auto number = parse_legacy_unsigned(trim(v), std::numeric_limits<std::uint32_t>::max());
       c.next_invoice_number = normalize_next_invoice_number(static_cast<std::uint32_t>(number.value_or(1)));
     }},
    {"date_format", [](Config& c, std::string_view v) { c.date_format = normalize_date_format(v); }},
    {"currency_code", [](Config& c, std::string_view v) { c.currency_code = normalize_currency_code(v); }},
    {"currency_symbol", [](Config& c, std::string_view v) { c.currency_symbol = normalize_currency_symbol(v); }},
    {"invoice_number_prefix",
     [](Config& c, std::string_view v) { c.invoice_number_prefix = normalize_invoice_number_prefix(v); }},
    {"invoice_terms", TV_MULTILINE(invoice_terms)},
    {"consultant_address", TV_MULTILINE(consultant_address)},
    {"payment_instructions", TV_MULTILINE(payment_instructions)},
    {"tax_label", TV_TRIMMED(tax_label)},
    {"consultant_name", TV_TRIMMED(consultant_name)},
    {"export_folder", TV_TRIMMED(export_folder)},
    {"update_source_url", TV_TRIMMED(update_source_url)},
    {"active_client_id", TV_TRIMMED(active_client_id)},
    {"consultant_logo_path", TV_TRIMMED(consultant_logo_path)},
    // The name older versions used for the chosen logo.
    {"consultant_logo_source_path", TV_TRIMMED(consultant_logo_path)},
    {"consultant_logo_icon_path", TV_TRIMMED(consultant_logo_icon_path)},
    {"consultant_invoice_logo_path", TV_TRIMMED(consultant_invoice_logo_path)},
    {"check_updates", TV_BOOL(check_updates)},
    {"compact_view", TV_BOOL(compact_view)},
    {"notes_wrap", TV_BOOL(notes_wrap)},
    {"burn_compact", TV_BOOL(burn_compact)},
    {"client_tabs", TV_BOOL(client_tabs)},
    {"auto_save", TV_BOOL(auto_save)},
    {"onboarding_completed", TV_BOOL(onboarding_completed)},
    {"crash_reporting_enabled", TV_BOOL(crash_reporting_enabled)},
};

#undef TV_TRIMMED
#undef TV_MULTILINE
#undef TV_BOOL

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
    for (const auto& entry : kLegacyKeys) {
      if (entry.key == key) {
        entry.apply(config, value);
        break;
      }
    }
  }
}

}  // namespace tv
