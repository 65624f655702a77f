// Grouped decimal amounts and rates, and the currency and its prefix in the documents' money texts.
#include "retainer/documents/money_text.h"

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

// "-1234567.891" -> "-1,234,567.891"; a text without a point is grouped whole.
std::string grouped(const std::string& plain) {
  const std::size_t start = !plain.empty() && plain.front() == '-' ? 1 : 0;
  std::size_t point = plain.find('.');
  if (point == std::string::npos) point = plain.size();
  const std::string digits = plain.substr(start, point - start);
  std::string out = plain.substr(0, start);
  out.reserve(plain.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out + plain.substr(point);
}

}  // namespace

std::string format_grouped_decimal(Money amount) { return grouped(plain_money_text(amount)); }

std::string format_grouped_rate(double rate) { return grouped(format_shortest_fixed(rate, 2)); }

InvoiceCurrency invoice_currency(const Config& settings) {
  return {normalize_currency_symbol(settings.currency_symbol), normalize_currency_code(settings.currency_code)};
}

std::string invoice_money_prefix(const InvoiceCurrency& currency) {
  return is_all_ascii_letters(currency.symbol) ? currency.symbol + " " : currency.symbol;
}

std::string format_invoice_money(const InvoiceCurrency& currency, Money amount) {
  return invoice_money_prefix(currency) + format_grouped_decimal(amount);
}

std::string format_invoice_rate(const InvoiceCurrency& currency, double rate) {
  return invoice_money_prefix(currency) + format_grouped_rate(rate);
}

}  // namespace tv
