// Grouped decimal amounts and the currency prefix of the documents' money texts.
#include "retainer/documents/money_text.h"

#include <cmath>

#include "retainer/settings/config_defaults.h"
#include "support/numbers.h"

namespace tv {

namespace {

bool is_all_ascii_letters(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

}  // namespace

std::string format_grouped_decimal(double amount) {
  const std::string sign = std::signbit(amount) ? "-" : "";
  if (std::isnan(amount)) return sign + "NaN";
  if (std::isinf(amount)) return sign + "inf";
  const std::string fixed = format_fixed(std::fabs(amount), 2);
  const std::size_t point = fixed.find('.');
  const std::string digits = fixed.substr(0, point);
  std::string grouped;
  grouped.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return sign + grouped + fixed.substr(point);
}

std::string format_invoice_money(const Config& settings, double amount) {
  const std::string symbol = normalize_currency_symbol(settings.currency_symbol);
  const std::string prefix = is_all_ascii_letters(symbol) ? symbol + " " : symbol;
  return prefix + format_grouped_decimal(amount);
}

}  // namespace tv
