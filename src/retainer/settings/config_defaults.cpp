// Built-in settings, the currency vocabulary and the normalisers of every setting.
#include "retainer/settings/config_defaults.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "support/text.h"

// The update manifest a fresh install checks: the build setting TALLYVANE_UPDATE_URL in CMake,
// whose default lies on a reserved domain, so nothing is sent to a host nobody configured.
#ifndef TALLYVANE_UPDATE_SOURCE_URL
#error "TALLYVANE_UPDATE_SOURCE_URL comes from the build (the CMake setting TALLYVANE_UPDATE_URL)"
#endif

namespace tv {
namespace {

constexpr std::string_view kFallbackCurrency = "USD";
constexpr std::string_view kFallbackSymbol = "$";

// Region of the locale (ISO 3166-1 alpha-2) to its currency; unlisted regions use USD.
constexpr std::array<std::pair<std::string_view, std::string_view>, 66> kRegionCurrency{{
    {"US", "USD"}, {"PR", "USD"}, {"VI", "USD"}, {"GU", "USD"}, {"AS", "USD"}, {"MP", "USD"},
    {"IE", "EUR"}, {"AT", "EUR"}, {"BE", "EUR"}, {"CY", "EUR"}, {"DE", "EUR"}, {"EE", "EUR"},
    {"ES", "EUR"}, {"FI", "EUR"}, {"FR", "EUR"}, {"GR", "EUR"}, {"HR", "EUR"}, {"IT", "EUR"},
    {"LT", "EUR"}, {"LU", "EUR"}, {"LV", "EUR"}, {"MT", "EUR"}, {"NL", "EUR"}, {"PT", "EUR"},
    {"SI", "EUR"}, {"SK", "EUR"},
    {"GB", "GBP"}, {"IM", "GBP"}, {"JE", "GBP"}, {"GG", "GBP"},
    {"CA", "CAD"}, {"AU", "AUD"}, {"NZ", "NZD"}, {"CH", "CHF"}, {"LI", "CHF"}, {"JP", "JPY"},
    {"CN", "CNY"}, {"HK", "HKD"}, {"SG", "SGD"}, {"IN", "INR"}, {"BR", "BRL"}, {"MX", "MXN"},
    {"AR", "ARS"}, {"CL", "CLP"}, {"CO", "COP"}, {"ZA", "ZAR"}, {"AE", "AED"}, {"SA", "SAR"},
    {"IL", "ILS"}, {"TR", "TRY"}, {"SE", "SEK"}, {"NO", "NOK"},
    {"DK", "DKK"}, {"FO", "DKK"}, {"GL", "DKK"},
    {"PL", "PLN"}, {"CZ", "CZK"}, {"HU", "HUF"}, {"RO", "RON"}, {"BG", "BGN"}, {"KR", "KRW"},
    {"TH", "THB"}, {"MY", "MYR"}, {"ID", "IDR"}, {"PH", "PHP"}, {"VN", "VND"},
}};

// Currency code to the symbol shown with amounts; unlisted codes (USD among them) use "$".
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kCurrencySymbol{{
    {"EUR", "\u20AC"}, {"GBP", "\u00A3"}, {"JPY", "\u00A5"}, {"CNY", "\u00A5"},
    {"INR", "\u20B9"}, {"BRL", "R$"}, {"CAD", "C$"}, {"AUD", "A$"}, {"KRW", "\u20A9"},
    {"AED", "AED"}, {"SAR", "SAR"}, {"CHF", "CHF"}, {"SEK", "kr"}, {"NOK", "kr"},
    {"DKK", "kr"}, {"PLN", "z\u0142"}, {"CZK", "K\u010D"}, {"HUF", "Ft"}, {"RON", "lei"},
    {"BGN", "\u043B\u0432"}, {"TRY", "\u20BA"}, {"ILS", "\u20AA"},
}};

// Symbol to code, consulted only when the stored code is blank. "$" is deliberately absent:
// it names too many currencies to pick one.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kSymbolCurrency{{
    {"\u20AC", "EUR"}, {"\u00A3", "GBP"}, {"\u00A5", "JPY"}, {"\u20B9", "INR"},
    {"R$", "BRL"}, {"C$", "CAD"}, {"A$", "AUD"}, {"\u20A9", "KRW"},
}};

// A table sized larger than its entries would hold empty pairs that silently match nothing.
template <std::size_t N>
constexpr bool all_filled(const std::array<std::pair<std::string_view, std::string_view>, N>& table) {
  for (const auto& [k, v] : table) {
    if (k.empty() || v.empty()) return false;
  }
  return true;
}
static_assert(all_filled(kRegionCurrency) && all_filled(kCurrencySymbol) && all_filled(kSymbolCurrency));

template <std::size_t N>
std::optional<std::string_view> look_up(
    const std::array<std::pair<std::string_view, std::string_view>, N>& table, std::string_view key) {
  for (const auto& [k, v] : table) {
    if (k == key) return v;
  }
  return std::nullopt;
}

// A locale variable that is set and holds valid UTF-8.
std::optional<std::string> locale_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  std::string text(value);
  if (!is_valid_utf8(text)) return std::nullopt;
  return text;
}

// LC_MONETARY counts only when it says something; LC_ALL and LANG count once set, even empty,
// and the first one chosen decides alone.
std::optional<std::string> chosen_locale() {
  if (auto monetary = locale_variable("LC_MONETARY"); monetary && !is_blank(*monetary)) return monetary;
  if (auto all = locale_variable("LC_ALL")) return all;
  return locale_variable("LANG");
}

// "de_DE.UTF-8" -> "DE"; the region is the second piece of the name before any "." or "@".
std::optional<std::string> locale_region(std::string_view locale) {
  locale = locale.substr(0, locale.find('.'));
  locale = locale.substr(0, locale.find('@'));
  const auto first = locale.find_first_of("_-");
  if (first == std::string_view::npos) return std::nullopt;
  std::string_view piece = locale.substr(first + 1);
  piece = piece.substr(0, piece.find_first_of("_-"));
  return to_upper(take_chars(piece, 2));
}

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string default_currency_code() {
  const auto locale = chosen_locale();
  if (!locale) return std::string(kFallbackCurrency);
  const auto region = locale_region(*locale);
  if (!region) return std::string(kFallbackCurrency);
  return std::string(look_up(kRegionCurrency, *region).value_or(kFallbackCurrency));
}

std::string default_currency_symbol() {
  return std::string(look_up(kCurrencySymbol, default_currency_code()).value_or(kFallbackSymbol));
}

std::string default_tax_label() { return "Tax"; }

std::string default_invoice_terms() { return "Due on receipt"; }

std::string default_update_source_url() { return trim(TALLYVANE_UPDATE_SOURCE_URL); }

Config default_config() {
  Config c;
  c.check_updates = true;
  c.update_source_url = default_update_source_url();
  c.date_format = std::string(kDefaultDateFormat);
  c.week_start_day = 1;
  c.currency_code = default_currency_code();
  c.currency_symbol = default_currency_symbol();
  c.invoice_terms = default_invoice_terms();
  c.tax_label = default_tax_label();
  c.tax_rate = 0.0;
  c.invoice_number_prefix = std::string(kDefaultInvoicePrefix);
  c.next_invoice_number = 1;
  c.auto_save = true;
  return c;
}

std::string normalize_date_format(std::string_view text) {
  std::string trimmed = trim(text);
  if (trimmed == "us" || trimmed == "iso" || trimmed == "local" || trimmed == "europe") return trimmed;
  return std::string(kDefaultDateFormat);
}

std::string normalize_currency_code(std::string_view text) {
  std::string code = to_upper(trim(text));
  if (code.size() == 3 && std::all_of(code.begin(), code.end(), is_ascii_letter)) return code;
  return default_currency_code();
}

std::string normalize_currency_symbol(std::string_view text) {
  const std::string trimmed = trim(text);
  if (trimmed.empty()) return default_currency_symbol();
  // Not trimmed again after the cut: a cut ending in a space keeps it until the next pass.
  return take_chars(trimmed, 4);
}

std::string normalize_invoice_number_prefix(std::string_view text) {
  std::string kept;
  for (char c : trim(text)) {
    if (is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '_') kept.push_back(c);
  }
  if (kept.empty()) return std::string(kDefaultInvoicePrefix);
  return kept;
}

double normalize_tax_rate(double rate) {
  // A rate that is not a number would be written as null and make the settings file
  // unreadable, so it becomes no tax at all.
  if (std::isnan(rate)) return 0.0;
  return std::clamp(rate, 0.0, 100.0);
}

std::uint8_t normalize_week_start_day(std::uint8_t day) { return std::min<std::uint8_t>(day, 6); }

std::uint32_t normalize_next_invoice_number(std::uint32_t number) { return number == 0 ? 1 : number; }

Config normalize_config(Config c) {
  c.date_format = normalize_date_format(c.date_format);
  c.week_start_day = normalize_week_start_day(c.week_start_day);
  if (!is_blank(c.currency_code)) {
    c.currency_code = normalize_currency_code(c.currency_code);
  } else if (auto from_symbol = look_up(kSymbolCurrency, trim(c.currency_symbol))) {
    c.currency_code = std::string(*from_symbol);
  } else {
    c.currency_code = default_currency_code();
  }
  c.currency_symbol = normalize_currency_symbol(c.currency_symbol);
  if (is_blank(c.invoice_terms)) c.invoice_terms = default_invoice_terms();
  if (is_blank(c.tax_label)) c.tax_label = default_tax_label();
  c.tax_rate = normalize_tax_rate(c.tax_rate);
  c.invoice_number_prefix = normalize_invoice_number_prefix(c.invoice_number_prefix);
  c.next_invoice_number = normalize_next_invoice_number(c.next_invoice_number);
  return c;
}

}  // namespace tv
