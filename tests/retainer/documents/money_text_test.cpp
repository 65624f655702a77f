// The documents' money texts: grouping, half-even rounding of the exact value, the sign of
// negative zero, and the currency prefix rule.
#include "retainer/documents/money_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "test_support/scoped_env.h"

namespace tv {
namespace {

TEST(FormatGroupedDecimal, GroupsRoundsAndSigns) {
  struct Case {
    double amount;
    const char* want;
  };
  const Case cases[] = {
      {0.0, "0.00"},
      {1234.5, "1,234.50"},
      {1234567.891, "1,234,567.89"},
      {999.995, "1,000.00"},  // the double lies above the tie, and the carry adds a group
      {999999.999, "1,000,000.00"},
      {-1234.567, "-1,234.57"},
      {0.125, "0.12"},  // exact tie, to even
      {0.375, "0.38"},  // exact tie, to even
      {2.675, "2.67"},  // the double lies below the tie
      {-0.001, "-0.00"},
      {-0.0, "-0.00"},
      {100.0, "100.00"},
      {1000.0, "1,000.00"},
      {1e21, "1,000,000,000,000,000,000,000.00"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_grouped_decimal(c.amount), c.want) << c.amount;
  }
}

TEST(FormatInvoiceMoney, PrefixesTheSymbol) {
  struct Case {
    const char* symbol;
    double amount;
    const char* want;
  };
  const Case cases[] = {
      {"$", 1234.5, "$1,234.50"},
      {"€", 1234.5, "€1,234.50"},
      {"CHF", 1234.5, "CHF 1,234.50"},
      {"kr", 1234.5, "kr 1,234.50"},
      {"R$", 1234.5, "R$1,234.50"},
      {"Fr.", 1234.5, "Fr.1,234.50"},
      {"zł", 1234.5, "zł1,234.50"},  // "ł" is no ASCII letter
      {"ABCDE", 1234.5, "ABCD 1,234.50"},
      {"  CHF  ", 1234.5, "CHF 1,234.50"},
      {"AB C", 1234.5, "AB C1,234.50"},  // a space is no letter: no further space
      {"ab c d", 1234.5, "ab c1,234.50"},  // cut to four characters, not trimmed again
      {"$", -50.0, "$-50.00"},
      {"CHF", -50.0, "CHF -50.00"},
  };
  for (const Case& c : cases) {
    Config config;
    config.currency_symbol = c.symbol;
    EXPECT_EQ(format_invoice_money(config, c.amount), c.want) << c.symbol;
  }
}

TEST(FormatInvoiceMoney, BlankSymbolTakesTheEnvironmentsSymbol) {
  const testing::ScopedEnv monetary("LC_MONETARY", "de_DE.UTF-8");
  Config config;
  config.currency_symbol = "   ";
  config.currency_code = "CHF";  // the configured code plays no part
  const std::string got = format_invoice_money(config, 5.0);
  EXPECT_EQ(got, "€5.00");
}

}  // namespace
}  // namespace tv
