// Hours texts, read by the rule the page keeps: the one table both sides read (the texts the grid
// types, those it never does, and those it marks), and the process locale.
#include "retainer/ledger/hours.h"

#include <clocale>
#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "test_support/ledger_test_support.h"

namespace tv {
namespace {

nlohmann::json hours_table(const char* list) {
  const std::string text =
      ledger_testing::read_bytes(std::filesystem::path(TALLYVANE_TEST_DATA) / "fixtures" / "hours-cases.json");
  return nlohmann::json::parse(text).at(list);
}

void expect_every_case() {
  nlohmann::json cases = hours_table("cases");
  // What is typed into a day cell, what the grid stores for it while typing and once the cell is
  // left: all three read as the hours the user meant.
  for (const auto& c : hours_table("typed")) {
    for (const char* form : {"typed", "stored", "tidied"}) cases.push_back({{"text", c.at(form)}, {"hours", c.at("hours")}});
  }
  // A text the page marks counts for nothing here either.
  for (const auto& c : hours_table("refused")) cases.push_back({{"text", c.at("typed")}, {"hours", 0}});
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    const std::string text = c.at("text").get<std::string>();
    const double want = c.at("hours").get<double>();
    const double got = parse_hours(text);
    EXPECT_TRUE(std::isfinite(got)) << '"' << text << '"';
    EXPECT_DOUBLE_EQ(got, want) << '"' << text << '"';
  }
}

TEST(HoursText, ReadsEveryCaseAsThePageDoes) { expect_every_case(); }

// GTK puts the process under the user's locale; a decimal comma there must change nothing.
TEST(HoursText, IgnoresTheProcessLocale) {
  const std::string old = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  expect_every_case();
  std::setlocale(LC_ALL, old.c_str());
}

}  // namespace
}  // namespace tv
