// Hours texts: the forms the grid types (a table the page's tests share) and texts from
// elsewhere that only the core reads.
#include "retainer/ledger/hours.h"

#include <clocale>
#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "test_support/ledger_test_support.h"

namespace tv {
namespace {

nlohmann::json hours_table(const char* file, const char* list = "cases") {
  const std::string text = ledger_testing::read_bytes(std::filesystem::path(TALLYVANE_TEST_DATA) / "fixtures" / file);
  return nlohmann::json::parse(text).at(list);
}

void expect_every_case() {
  nlohmann::json cases = hours_table("hours-cases.json");
  for (const auto& c : hours_table("hours-core-cases.json")) cases.push_back(c);
  // What the grid stores for a typed text, while typing and once the cell is left, reads as the
  // hours the user meant.
  for (const auto& c : hours_table("hours-cases.json", "typed")) {
    for (const char* form : {"stored", "tidied"}) cases.push_back({{"text", c.at(form)}, {"hours", c.at("hours")}});
  }
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    const std::string text = c.at("text").get<std::string>();
    const double want = c.at("hours").get<double>();
    const double got = parse_hours(text);
    EXPECT_TRUE(std::isfinite(got)) << '"' << text << '"';
    EXPECT_DOUBLE_EQ(got, want) << '"' << text << '"';
  }
}

TEST(HoursText, ReadsEveryCaseOfBothTables) { expect_every_case(); }

// GTK puts the process under the user's locale; a decimal comma there must change nothing.
TEST(HoursText, IgnoresTheProcessLocale) {
  const std::string old = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  expect_every_case();
  std::setlocale(LC_ALL, old.c_str());
}

}  // namespace
}  // namespace tv
