// Month bounds and the dates of week cells.
#include "retainer/month_days.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(MonthBounds, FirstAndLastDayOrNothing) {
  struct Case {
    const char* text;
    std::optional<MonthBounds> want;
  };
  const Case cases[] = {
      {"2026-02-17", MonthBounds{make_date(2026, 2, 1), make_date(2026, 2, 28)}},
      {"2024-02-29", MonthBounds{make_date(2024, 2, 1), make_date(2024, 2, 29)}},
      {"2025-12-31", MonthBounds{make_date(2025, 12, 1), make_date(2025, 12, 31)}},
      {"2025-03-01", MonthBounds{make_date(2025, 3, 1), make_date(2025, 3, 31)}},
      {"2026-02-30", std::nullopt},
      {"2025-13-01", std::nullopt},
      {"2025-03", std::nullopt},
      {" 2025-03-01", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(month_bounds(c.text), c.want) << c.text;
}

TEST(DayForWeekIndex, KeyPlusIndexDays) {
  EXPECT_EQ(day_for_week_index("2025-03-30", 0), make_date(2025, 3, 30));
  EXPECT_EQ(day_for_week_index("2025-03-30", 2), make_date(2025, 4, 1));
  EXPECT_EQ(day_for_week_index("2025-02-24", 6), make_date(2025, 3, 2));
  EXPECT_EQ(day_for_week_index("9999-12-31", 6), add_days(make_date(9999, 12, 31), 6));
  EXPECT_EQ(day_for_week_index("week-1", 0), std::nullopt);
}

}  // namespace
}  // namespace tv
