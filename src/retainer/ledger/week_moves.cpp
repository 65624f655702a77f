// The moves of the week map: each recorded cell goes to the week and day that hold its date
// under the new first day; rows that meet are joined and cells that meet are summed. Hours
// are never dropped: a week whose cells cannot be dated stays as it is.
#include "retainer/ledger/week_moves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "retainer/ledger/hours.h"
#include "support/numbers.h"
#include "support/text.h"

namespace tv {
namespace {

constexpr std::uint8_t kLastWeekday = 6;

// Whether a date can be written as a week key ("%Y-%m-%d" has four-digit years).
bool writable_as_key(Date d) {
  const auto y = std::chrono::year_month_day(d).year();
  return y >= std::chrono::year{0} && y <= std::chrono::year{9999};
}

}  // namespace

MigrationIdentity migration_identity(const RowData& row) {
  return {row.clientId, row.clientName, row.project, row.notes};
}

RowData& upsert_migrated_row(WeekRows& rows, const RowData& row) {
  const MigrationIdentity identity = migration_identity(row);
  auto found = std::find_if(rows.begin(), rows.end(), [&](const RowData& r) { return migration_identity(r) == identity; });
  if (found != rows.end()) return *found;
  RowData fresh;
  fresh.clientId = row.clientId;
  fresh.clientName = row.clientName;
  fresh.project = row.project;
  fresh.notes = row.notes;
  rows.push_back(std::move(fresh));
  return rows.back();
}

std::string merged_text(double total_hours) {
  if (!(total_hours > kZeroEpsilon)) return "";
  // llround of a value beyond the 64-bit range is undefined (it gives INT64_MIN here), so the
  // count is held at the limit first.
  const double minutes_exact = total_hours * 60.0;
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  const std::int64_t minutes =
      minutes_exact >= kLimit ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(std::llround(minutes_exact));
  const std::int64_t h = minutes / 60;
  const std::int64_t m = minutes % 60;
  if (h == 0) return std::to_string(m) + "m";
  if (m == 0) return std::to_string(h) + "h";
  return std::to_string(h) + "h " + std::to_string(m) + "m";
}

Date week_start_of(Date date, std::uint8_t first_day) {
  const unsigned offset = (weekday_number(date) + 7u - first_day) % 7u;
  return add_days(date, -static_cast<long long>(offset));
}

namespace {

// Moves the cells of one stored week to the weeks that hold their dates under `first`, joining
// rows and merging cells that meet there. A week whose cells cannot all be dated stays as it is.
void move_week(WeekMap& moved, const std::string& key, const WeekRows& rows, std::uint8_t first) {
  auto key_date = parse_date(key);
  // Every place a cell of this week can go to lies between these two dates.
  const bool placeable = key_date.ok() && writable_as_key(week_start_of(*key_date, first)) &&
                         writable_as_key(add_days(*key_date, kDaysPerWeek - 1));
  if (!placeable) {
    WeekRows& kept = moved[key];
    kept.insert(kept.end(), rows.begin(), rows.end());
    return;
  }
  for (const RowData& row : rows) {
    const bool has_cells = std::any_of(row.days.begin(), row.days.end(), [](const std::string& c) { return !is_blank(c); });
    if (!has_cells) {
      upsert_migrated_row(moved[format_date(week_start_of(*key_date, first))], row);
      continue;
    }
    for (std::size_t i = 0; i < kDaysPerWeek; ++i) {
      if (is_blank(row.days[i])) continue;
      const Date day = add_days(*key_date, static_cast<long long>(i));
      const Date start = week_start_of(day, first);
      RowData& target = upsert_migrated_row(moved[format_date(start)], row);
      std::string& cell = target.days[static_cast<std::size_t>(days_between(start, day))];
      cell = is_blank(cell) ? trim(row.days[i]) : merged_text(parse_hours(cell) + parse_hours(row.days[i]));
    }
  }
}

// Whether the week is kept where it is: its key names the first day, or it names no date.
bool stays(const std::string& key, std::uint8_t first) {
  auto key_date = parse_date(key);
  return !key_date.ok() || weekday_number(*key_date) == first;
}

}  // namespace

WeekMap weeks_on_first_day(const WeekMap& weeks, std::uint8_t first_day) {
  WeekMap result = weeks;
  put_weeks_on_first_day(result, first_day);
  return result;
}

void put_weeks_on_first_day(WeekMap& weeks, std::uint8_t first_day) {
  const std::uint8_t first = std::min(first_day, kLastWeekday);
  // The weeks that stay are where they are before any moves in, so that rows moved into them
  // join their rows; the others are taken out and moved in key order.
  WeekMap leaving;
  for (auto it = weeks.begin(); it != weeks.end();) {
    auto next = std::next(it);
    if (!stays(it->first, first)) leaving.insert(weeks.extract(it));
    it = next;
  }
  for (const auto& [key, rows] : leaving) move_week(weeks, key, rows, first);
}

WeekMap every_week_moved(const WeekMap& weeks, std::uint8_t first_day) {
  const std::uint8_t first = std::min(first_day, kLastWeekday);
  WeekMap moved;
  for (const auto& [key, rows] : weeks) move_week(moved, key, rows, first);
  // Weeks without rows are left behind; a week exists only where a row arrived.
  std::erase_if(moved, [](const auto& week) { return week.second.empty(); });
  return moved;
}

}  // namespace tv
