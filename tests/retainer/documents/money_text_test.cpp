// The documents' money texts: grouping, stored amounts brought to cents on their decimal value
// (half to even), rates with every decimal, and the currency prefix rule.
#include "retainer/documents/money_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "test_support/scoped_env.h"

namespace tv {
namespace {

// A stored amount as the documents print it: brought to cents, then grouped.
std::string printed(double amount) {
  const auto cents = round_to_cents(amount);
  return cents ? format_grouped_decimal(*cents) : "out of range";
}

TEST(FormatGroupedDecimal, GroupsRoundsAndSigns) {
  struct Case {
    double amount;
    const char* want;
  };
  const Case cases[] = {
      {0.0, "0.00"},
      {1234.5, "1,234.50"},
      {1234567.891, "1,234,567.89"},
      {999.995, "1,000.00"},  // the carry adds a group
      {999999.999, "1,000,000.00"},
      {-1234.567, "-1,234.57"},
      {0.125, "0.12"},  // exact tie, to even
      {0.375, "0.38"},  // exact tie, to even
      {2.675, "2.68"},  // the decimal value is the tie, whatever the double's last bits
      {-0.001, "0.00"},  // a figure of no cents has no sign
      {-0.0, "0.00"},
      {100.0, "100.00"},
      {1000.0, "1,000.00"},
      {1e21, "1,000,000,000,000,000,000,000.00"},
      {std::numeric_limits<double>::infinity(), "out of range"},
      {-std::numeric_limits<double>::infinity(), "out of range"},
      {std::numeric_limits<double>::quiet_NaN(), "out of range"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printed(c.amount), c.want) << c.amount;
  }
  // Figures beyond a double's cents print every digit.
  EXPECT_EQ(format_grouped_decimal(Money{123456789012345678}), "1,234,567,890,123,456.78");
  EXPECT_EQ(format_grouped_decimal(Money{-5}), "-0.05");
}

TEST(FormatGroupedRate, EveryDecimalTheRateHas) {
  struct Case {
    double rate;
    const char* want;
  };
  const Case cases[] = {
      {150, "150.00"},   {999.99, "999.99"}, {123.456, "123.456"}, {1234.5678, "1,234.5678"},
      {0, "0.00"},       {1e-7, "0.0000001"}, {1e21, "1,000,000,000,000,000,000,000.00"},
      {-12.5, "-12.50"}, {1000000, "1,000,000.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_grouped_rate(c.rate), c.want) << c.rate;
}

TEST(FormatInvoiceMoney, PrefixesTheSymbol) {
  struct Case {
    const char* symbol;
    Money amount;
    const char* want;
  };
  const Money amount{123450};
  const Case cases[] = {
      {"$", amount, "$1,234.50"},
      {"€", amount, "€1,234.50"},
      {"CHF", amount, "CHF 1,234.50"},
      {"kr", amount, "kr 1,234.50"},
      {"R$", amount, "R$1,234.50"},
      {"Fr.", amount, "Fr.1,234.50"},
      {"zł", amount, "zł1,234.50"},  // "ł" is no ASCII letter
      {"ABCDE", amount, "ABCD 1,234.50"},
      {"  CHF  ", amount, "CHF 1,234.50"},
      {"AB C", amount, "AB C1,234.50"},  // a space is no letter: no further space
      {"ab c d", amount, "ab c1,234.50"},  // cut to four characters, not trimmed again
      {"$", Money{-5000}, "$-50.00"},
      {"CHF", Money{-5000}, "CHF -50.00"},
  };
  for (const Case& c : cases) {
    Config config;
    config.currency_symbol = c.symbol;
    EXPECT_EQ(format_invoice_money(invoice_currency(config), c.amount), c.want) << c.symbol;
  }
  Config config;
  config.currency_symbol = "CHF";
  EXPECT_EQ(format_invoice_rate(invoice_currency(config), 123.456), "CHF 123.456");
}

TEST(FormatInvoiceMoney, BlankSymbolTakesTheEnvironmentsSymbol) {
  const testing::ScopedEnv monetary("LC_MONETARY", "de_DE.UTF-8");
  Config config;
  config.currency_symbol = "   ";
  config.currency_code = "CHF";  // the configured code plays no part
  const std::string got = format_invoice_money(invoice_currency(config), Money{500});
  EXPECT_EQ(got, "€5.00");
}

}  // namespace
}  // namespace tv
