// The week map's moves: the text of two cells that meet and the week that holds a date.
#include "retainer/ledger/week_moves.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "retainer/ledger/hours.h"

namespace tv {
namespace {

constexpr std::uint8_t kSunday = 0, kMonday = 1, kSaturday = 6;

TEST(MergedText, WritesTheSumAsHoursAndMinutes) {
  const std::pair<std::vector<const char*>, const char*> cases[] = {
      {{"1h", "30m"}, "1h 30m"},
      {{"2", "1"}, "3h"},
      {{"0.25", "0.25"}, "30m"},
      {{"1h 30m", "45m"}, "2h 15m"},
      {{"0.004", "0.004"}, "0m"},
      {{"1", "-1"}, "1h"},  // a text that is not hours counts for nothing
      {{"abc", "xyz"}, ""},
      {{"-3", "1"}, "1h"},
      {{"0.0125", "0"}, "1m"},  // 0.75 minutes round up
      {{"100", "0.5"}, "30m"},
      {{"20", "10"}, "30h"},  // kept whole: the grid marks a day past 24 hours
  };
  for (const auto& [cells, want] : cases) {
    EXPECT_EQ(merged_text(parse_hours(cells[0]) + parse_hours(cells[1])), want) << cells[0] << " + " << cells[1];
  }
}

TEST(MergedText, HugeTotalsStayAFiniteCount) {
  for (double total : {1e308 + 1e308, 1e300, 1.6e17}) {
    const std::string text = merged_text(total);
    SCOPED_TRACE(text);
    EXPECT_EQ(text, "153722867280912930h 7m");
  }
}

TEST(WeekStartOf, CountsFromTheFirstDay) {
  const Date monday = std::chrono::sys_days(std::chrono::year{2024} / 3 / 11);
  EXPECT_EQ(week_start_of(monday, kMonday), monday);
  EXPECT_EQ(week_start_of(monday, kSunday), monday - std::chrono::days{1});
  EXPECT_EQ(week_start_of(monday, kSaturday), monday - std::chrono::days{2});
  EXPECT_EQ(week_start_of(monday, 2), monday - std::chrono::days{6});
}

}  // namespace
}  // namespace tv
