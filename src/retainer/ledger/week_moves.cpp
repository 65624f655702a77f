// The moves of the week map: each recorded cell goes to the week and day that hold its date
// under the new first day; rows that meet are joined and cells that meet are summed while the
// sum stays a day's hours. Hours are never dropped: a week whose cells cannot be dated stays as
// it is, and a cell that fits in no row of its kind gets a row of its own.
#include "retainer/ledger/week_moves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <tuple>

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

// The four texts of a row's migration identity, where they stand.
auto identity_texts(const RowData& row) { return std::tie(row.clientId, row.clientName, row.project, row.notes); }

bool same_identity(const RowData& a, const RowData& b) { return identity_texts(a) == identity_texts(b); }

// A new row of `row`'s identity with seven empty cells, appended.
RowData& append_row_like(WeekRows& rows, const RowData& row) {
  RowData fresh;
  fresh.clientId = row.clientId;
  fresh.clientName = row.clientName;
  fresh.project = row.project;
  fresh.notes = row.notes;
  rows.push_back(std::move(fresh));
  return rows.back();
}

}  // namespace

MigrationIdentity migration_identity(const RowData& row) { return identity_texts(row); }

RowData& upsert_migrated_row(WeekRows& rows, const RowData& row) {
  auto found = std::find_if(rows.begin(), rows.end(), [&](const RowData& r) { return same_identity(r, row); });
  if (found != rows.end()) return *found;
  return append_row_like(rows, row);
}

void place_moved_cell(WeekRows& rows, const RowData& row, std::size_t index, std::string_view text) {
  const double moved = parse_hours(text);
  for (RowData& target : rows) {
    if (!same_identity(target, row)) continue;
    std::string& cell = target.days[index];
    if (is_blank(cell)) {
      cell = trim(text);
      return;
    }
    // A sum past a day's hours would be written as a cell that counts for nothing: those hours
    // would be gone from the burn and the invoice.
    const double total = parse_hours(cell) + moved;
    if (total <= kDayHoursLimit) {
      cell = merged_text(total);
      return;
    }
  }
  append_row_like(rows, row).days[index] = trim(text);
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
      const auto index = static_cast<std::size_t>(days_between(start, day));
      place_moved_cell(moved[format_date(start)], row, index, row.days[i]);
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
