// The money texts of the documents from outside text and numbers at the bounds: a currency
// symbol and code as the settings hold them, an amount, a rate, hours typed into the grid and a
// tax rate. Every figure is grouped by threes and reads back to its cents, a rate to the very
// number, a money text is the currency's prefix and the figure, and the PDF's form without the
// built-in font is ASCII.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_fields.h"
#include "retainer/billing/money.h"
#include "retainer/documents/money_text.h"
#include "retainer/documents/pdf_texts.h"
#include "retainer/ledger/hours.h"
#include "support/numbers.h"
#include "support/text.h"

using tv::fuzz_testing::check;

namespace {

// "-1,234,567.89": a sign, 1 to 3 digits, groups of ",ddd", a point and at least two decimals;
// answers the text without its commas, or nothing when it is not so grouped.
std::optional<std::string> ungrouped(const std::string& s) {
  const std::size_t start = !s.empty() && s.front() == '-' ? 1 : 0;
  const std::size_t point = s.find('.');
  if (point == std::string::npos || point == start || s.size() - point - 1 < 2) return std::nullopt;
  std::string out = s.substr(0, start);
  for (std::size_t i = start; i < point; ++i) {
    const bool comma_here = (point - i) % 4 == 0;
    if (comma_here != (s[i] == ',') || (comma_here && i == start)) return std::nullopt;
    if (!comma_here) {
      if (!tv::is_digit(s[i])) return std::nullopt;
      out.push_back(s[i]);
    }
  }
  for (std::size_t i = point + 1; i < s.size(); ++i) {
    if (!tv::is_digit(s[i])) return std::nullopt;
  }
  return out + s.substr(point);
}

bool is_ascii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

void check_figure(const tv::InvoiceCurrency& currency, tv::Money amount) {
  const std::string figure = tv::format_grouped_decimal(amount);
  const auto plain = ungrouped(figure);
  check(plain && *plain == tv::plain_money_text(amount), "a figure is not its cents grouped by threes");
  check(figure.size() - figure.find('.') == 3, "a figure has other than two decimals");
  check(tv::format_invoice_money(currency, amount) == tv::invoice_money_prefix(currency) + figure,
        "a money text is not the currency's prefix and its figure");
  const std::string pdf = tv::format_invoice_money_pdf(currency, amount, false);
  check(is_ascii(pdf), "a PDF money text without the built-in font is not ASCII");
  check(tv::format_invoice_money_pdf(currency, amount, true) == tv::format_invoice_money(currency, amount),
        "a PDF money text with the built-in font is not the documents' money text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tv::fuzz_testing::FuzzFields in(std::string_view(reinterpret_cast<const char*>(data), size));
  tv::Config settings;
  settings.currency_symbol = in.text();
  settings.currency_code = in.text();
  const double amount = in.number();
  const double rate = in.number();
  const std::string hours_text = in.text();
  const double tax_rate = in.number();

  const tv::InvoiceCurrency currency = tv::invoice_currency(settings);
  check(!currency.symbol.empty() && tv::is_valid_utf8(currency.symbol) && tv::char_count(currency.symbol) <= 4 &&
            tv::trim_start(currency.symbol) == currency.symbol,
        "the currency symbol is not as the settings keep it");
  check(currency.code.size() == 3 && is_ascii(currency.code), "the currency code is no three letters");
  const std::string prefix = tv::invoice_money_prefix(currency);
  check(prefix == currency.symbol || prefix == currency.symbol + " ", "the money prefix is not the symbol");

  const std::string rate_text = tv::format_grouped_rate(rate);
  const auto rate_plain = ungrouped(rate_text);
  check(rate_plain && tv::parse_decimal(*rate_plain) == rate, "a rate does not read back to the number");

  if (const auto cents = tv::round_to_cents(amount)) check_figure(currency, *cents);
  const double minutes = tv::whole_minutes(tv::parse_hours(hours_text));
  const std::string quantity = tv::quantity_text(minutes);
  check(!quantity.empty() && quantity.find("inf") == std::string::npos && quantity.find("nan") == std::string::npos &&
            quantity.find("NaN") == std::string::npos,
        "a quantity of hours is no number");
  if (const auto billed = tv::amount_for_minutes(minutes, rate)) {
    check_figure(currency, *billed);
    if (const auto tax = tv::tax_on(*billed, tax_rate)) check_figure(currency, *tax);
  }
  return 0;
}
