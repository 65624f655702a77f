// The money texts of the invoice documents: the settings' currency symbol followed by the
// amount with two decimals and grouped thousands ($1,234.50, CHF 1,234.50), and rates with
// every decimal they have ($123.456). The page formats money for its own screens by its own
// rules; these serve the documents only.
#pragma once

#include <string>

#include "retainer/billing/money.h"
#include "retainer/settings/config.h"

namespace tv {

// Sign ("-" when negative), the integer digits grouped by "," in threes, and the two decimals of
// the figure.
std::string format_grouped_decimal(Money amount);

// A rate as the user wrote it (the shortest decimal of the stored number), never rounded, with
// at least two decimals and grouped integer digits: 150 -> "150.00", 1234.5678 -> "1,234.5678".
std::string format_grouped_rate(double rate);

// The currency of the documents' money texts, as the settings name it.
struct InvoiceCurrency {
  std::string symbol;  // as normalize_currency_symbol leaves it
  std::string code;    // as normalize_currency_code leaves it

  bool operator==(const InvoiceCurrency&) const = default;
};

// The settings' symbol and code, each normalised once more (trimmed, the symbol cut to four
// characters, the environment's when blank).
InvoiceCurrency invoice_currency(const Config& settings);

// The symbol, one space after it when it is all ASCII letters: "$", "CHF ".
std::string invoice_money_prefix(const InvoiceCurrency& currency);

// invoice_money_prefix, then format_grouped_decimal(amount): "$-50.00", "CHF -50.00".
std::string format_invoice_money(const InvoiceCurrency& currency, Money amount);

// invoice_money_prefix, then format_grouped_rate(rate): "$999.99", "CHF 123.456".
std::string format_invoice_rate(const InvoiceCurrency& currency, double rate);

}  // namespace tv
