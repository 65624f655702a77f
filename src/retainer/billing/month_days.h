// The date rules shared by billing and the documents: the first and last day of a date's month,
// the date of a day cell of a week row, and the walk over the cells dated within a range.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "retainer/ledger/store_data.h"
#include "support/dates.h"

namespace tv {

struct MonthBounds {
  Date first;
  Date last;

  bool operator==(const MonthBounds&) const = default;
};

// The month holding the date "%Y-%m-%d"; nothing when the text is not such a date (February 30
// included).
std::optional<MonthBounds> month_bounds(std::string_view date_text);

// The week key's date plus `index` days; nothing when the key is not a "%Y-%m-%d" date, so a row
// under such a key has no dated cells and counts for nothing.
std::optional<Date> day_for_week_index(std::string_view week_key, std::size_t index);

using WeekMap = std::map<std::string, WeekRows>;

// The stretch of the week map that can hold cells dated from `from` to `to`: the keys from six
// days before `from` up to `to`, found by two lookups, so that a month's walk costs the weeks of
// the month and not the whole history. It may also hold keys that are no dates.
std::pair<WeekMap::const_iterator, WeekMap::const_iterator> weeks_between(const WeekMap& weeks, Date from, Date to);

// Calls `visit(row, day, cell)` for every cell dated from `from` to `to`, both included, of the
// rows for which `keep_row(row)` holds: weeks in key order, rows in stored order, cells in day
// order. Rows under a key that is not a date have no dated cells and are never visited.
template <class KeepRow, class Visit>
void for_each_cell_between(const WeekMap& weeks, Date from, Date to, KeepRow&& keep_row, Visit&& visit) {
  const auto [first, last] = weeks_between(weeks, from, to);
  for (auto week = first; week != last; ++week) {
    const auto start = day_for_week_index(week->first, 0);
    if (!start) continue;
    for (const RowData& row : week->second) {
      if (!keep_row(row)) continue;
      for (std::size_t i = 0; i < kDaysPerWeek; ++i) {
        const Date day = add_days(*start, static_cast<long long>(i));
        if (day < from || day > to) continue;
        visit(row, day, row.days[i]);
      }
    }
  }
}

}  // namespace tv
