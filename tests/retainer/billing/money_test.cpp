// The invoices' money: whole minutes, amounts of minutes at a rate, stored amounts brought to
// cents (a table the page's tests share), tax, the range, and the texts that make a quantity
// multiply out.
#include "retainer/billing/money.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "retainer/billing/invoice_amounts.h"
#include "retainer/ledger/hours.h"
#include "test_support/file_bytes.h"

namespace tv {
namespace {

nlohmann::json money_cases(const char* table) {
  const std::string text =
      testing::read_bytes(std::filesystem::path(TALLYVANE_TEST_DATA) / "fixtures" / "money-cases.json");
  return nlohmann::json::parse(text).at(table);
}

std::string cents_text(std::optional<Money> m) {
  if (!m) return "out of range";
  std::string text = plain_money_text(*m);
  text.erase(text.size() - 3, 1);  // the point: cents as one integer
  while (text.size() > 1 && text[0] == '0') text.erase(0, 1);
  if (text.rfind("-0", 0) == 0 && text.size() > 2) text.erase(1, 1);
  return text;
}

TEST(Money, SharedCasesOfMinutesAmountsAndStoredAmounts) {
  for (const auto& c : money_cases("minutes")) {
    EXPECT_EQ(whole_minutes(c.at("hours").get<double>()), c.at("minutes").get<double>()) << c.dump();
    if (c.contains("text")) {
      EXPECT_EQ(parse_hours(c.at("text").get<std::string>()), c.at("hours").get<double>());
    }
  }
  for (const auto& c : money_cases("amounts")) {
    EXPECT_EQ(cents_text(amount_for_minutes(c.at("minutes").get<double>(), c.at("rate").get<double>())),
              c.at("cents").get<std::string>())
        << c.dump();
  }
  // An hourly invoice's hours bill as the sum of its lines, each rounded on its own.
  for (const auto& c : money_cases("lines")) {
    std::vector<InvoiceWorkLine> lines;
    for (const auto& hours : c.at("hours")) lines.push_back(InvoiceWorkLine{"", "", hours.get<double>(), {}});
    EXPECT_EQ(cents_text(work_lines_amount(lines, c.at("rate").get<double>())), c.at("cents").get<std::string>())
        << c.dump();
  }
  for (const auto& c : money_cases("stored")) {
    EXPECT_EQ(cents_text(round_to_cents(c.at("amount").get<double>())), c.at("cents").get<std::string>()) << c.dump();
  }
}

TEST(Money, TaxIsRoundedOnceHalfToEven) {
  struct Case {
    Int128 subtotal;
    double rate;
    const char* want;
  };
  const Case cases[] = {
      {249998, 8.875, "22187"},  // 221.873225
      {10010, 5, "500"},         // 5.005: the half goes to the even cent
      {10030, 5, "502"},         // 5.015
      {270000, 7.5, "20250"},
      {100000, 100, "100000"},
      {123456, 0, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(cents_text(tax_on(Money{c.subtotal}, c.rate)), c.want) << c.rate;
}

TEST(Money, FiguresPastTheRangeGiveNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(cents_text(round_to_cents(1e29)), "10000000000000000000000000000000");
  EXPECT_FALSE(round_to_cents(1e30));
  EXPECT_FALSE(round_to_cents(-1e30));
  EXPECT_FALSE(round_to_cents(inf));
  EXPECT_FALSE(round_to_cents(nan));
  EXPECT_FALSE(amount_for_minutes(1e20, 1e20));
  EXPECT_FALSE(amount_for_minutes(inf, 1));
  EXPECT_FALSE(amount_for_minutes(60, nan));
  EXPECT_FALSE(amount_for_minutes(1e300, 1e-300));  // minutes past 2^120 are not counted
  // A tiny rate over many minutes is exact, however small the cents.
  EXPECT_EQ(cents_text(amount_for_minutes(6e18, 1e-19)), "1");
  const Money big{*round_to_cents(9e29)};
  EXPECT_FALSE(add(big, big));
  EXPECT_EQ(cents_text(add(big, Money{-big.cents})), "0");
  EXPECT_EQ(tax_on(big, 100), big);  // in range; the total with it is not
}

TEST(Money, TextsAndDoubles) {
  struct Case {
    Int128 cents;
    const char* text;
    double as_double;
  };
  const Case cases[] = {
      {0, "0.00", 0.0},
      {5, "0.05", 0.05},
      {-5, "-0.05", -0.05},
      {272185, "2721.85", 2721.85},
      {-123457, "-1234.57", -1234.57},
      {999999999999999, "9999999999999.99", 9999999999999.99},
      {100000000000000000, "1000000000000000.00", 1e15},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plain_money_text(Money{c.cents}), c.text);
    EXPECT_EQ(to_double(Money{c.cents}), c.as_double) << c.text;
  }
  // Below 10^13 a figure keeps its cents through a stored double.
  for (Int128 cents : {Int128(1), Int128(272185), Int128(999999999999999)}) {
    EXPECT_EQ(round_to_cents(to_double(Money{cents})), Money{cents});
  }
}

TEST(Money, QuantitiesMultiplyOut) {
  struct Case {
    double minutes;
    const char* text;
  };
  const Case cases[] = {
      {150, "2.50"}, {130, "2h 10m"}, {3, "0.05"}, {10, "10m"}, {80, "1h 20m"},
      {120, "2.00"}, {0, "0.00"},     {61, "1h 1m"}, {1441, "24h 1m"}, {-130, "-2h 10m"},
  };
  for (const Case& c : cases) EXPECT_EQ(quantity_text(c.minutes), c.text) << c.minutes;
}

TEST(Money, SpreadsheetHoursRoundToTheAmount) {
  struct Case {
    double minutes;
    double rate;
    const char* want;
  };
  const Case cases[] = {
      {130, 150, "2.16667"},    // 2.1667 x 150 = 325.005 would round up in a spreadsheet
      {150, 999.99, "2.50"},    // exact: 2,499.975 is the amount's own half, to the even cent
      {90, 120, "1.50"},
      {80, 100, "1.3333"},      // 133.33
      {10, 125, "0.16667"},     // 0.1667 x 125 = 20.8375 would give 20.84, not 20.83
      {1, 100000, "0.016667"},  // no count of decimals reaches 1,666.67: six
      {7, 0, "0.12"},           // at rate 0 any hours give 0.00
  };
  for (const Case& c : cases) {
    const Money amount = *amount_for_minutes(c.minutes, c.rate);
    EXPECT_EQ(spreadsheet_hours_text(c.minutes, c.rate, amount), c.want) << c.minutes << " at " << c.rate;
  }
}

}  // namespace
}  // namespace tv
