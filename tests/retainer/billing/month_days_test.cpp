// Month bounds, the dates of week cells and the walk over the cells of a date range.
#include "retainer/billing/month_days.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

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

// Visited (key's row note, day, cell) in visiting order.
using Visits = std::vector<std::tuple<std::string, Date, std::string>>;

// Every cell of every week, kept when its date lies in the range: what the walk must give.
Visits all_weeks_walk(const WeekMap& weeks, Date from, Date to) {
  Visits out;
  for (const auto& [key, rows] : weeks) {
    for (const RowData& row : rows) {
      for (std::size_t i = 0; i < kDaysPerWeek; ++i) {
        const auto day = day_for_week_index(key, i);
        if (row.project == "Site" && day && *day >= from && *day <= to) out.emplace_back(row.notes, *day, row.days[i]);
      }
    }
  }
  return out;
}

Visits range_walk(const WeekMap& weeks, Date from, Date to) {
  Visits out;
  for_each_cell_between(
      weeks, from, to, [](const RowData& row) { return row.project == "Site"; },
      [&](const RowData& row, Date day, const std::string& cell) { out.emplace_back(row.notes, day, cell); });
  return out;
}

// Keys around a month's edges, keys that are no dates (sorting before, between and after the
// dates) and weeks at the ends of the four-digit years.
WeekMap edge_weeks() {
  WeekMap weeks;
  const char* keys[] = {"2025-01-25", "2025-01-26", "2025-01-27", "2025-02-03", "2025-02-24", "2025-02-28",
                        "2025-03-01", "2025-03-02", "2025-1-27",  "2025-02-1",  "2025-02-10x", " 2025-02-10",
                        "",           "week",       "+2025-02-03", "-0001-12-30", "0000-01-01", "9999-12-28",
                        "9999-12-31", "2025-02-30"};
  for (const char* key : keys) {
    const RowData row{"c1", "Acme", "Site", key, {"1", "2", "3", "4", "5", "6", "7"}};
    RowData other = row;
    other.project = "Other";
    weeks[key] = {row, other, row};
  }
  return weeks;
}

TEST(CellsBetween, SameCellsAsAWalkOverEveryWeek) {
  const WeekMap weeks = edge_weeks();
  struct Case {
    Date from;
    Date to;
  };
  const Case cases[] = {
      {make_date(2025, 2, 1), make_date(2025, 2, 28)},    // a month whose first week starts in January
      {make_date(2025, 2, 2), make_date(2025, 2, 2)},     // one day, only reached from a week before
      {make_date(2025, 3, 1), make_date(2025, 3, 31)},
      {make_date(2025, 1, 1), make_date(2025, 12, 31)},
      {make_date(0, 1, 1), make_date(0, 1, 31)},          // six days before it lie in year -1
      {make_date(9999, 12, 1), make_date(9999, 12, 31)},
      {make_date(9999, 12, 31), add_days(make_date(9999, 12, 31), 10)},  // beyond the four-digit years
      {add_days(make_date(0, 1, 1), -40), make_date(0, 1, 2)},
      {make_date(2025, 2, 10), make_date(2025, 2, 9)},    // an empty range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(range_walk(weeks, c.from, c.to), all_weeks_walk(weeks, c.from, c.to))
        << format_date(c.from) << " .. " << format_date(c.to);
  }
}

TEST(CellsBetween, WalksOnlyTheWeeksOfTheRange) {
  WeekMap weeks;
  for (int w = 0; w < 520; ++w) weeks[format_date(add_days(make_date(2015, 3, 2), 7LL * w))] = {};
  const auto [first, last] = weeks_between(weeks, make_date(2020, 2, 1), make_date(2020, 2, 29));
  std::vector<std::string> keys;
  for (auto it = first; it != last; ++it) keys.push_back(it->first);
  EXPECT_EQ(keys, (std::vector<std::string>{"2020-01-27", "2020-02-03", "2020-02-10", "2020-02-17", "2020-02-24"}));
}

}  // namespace
}  // namespace tv
