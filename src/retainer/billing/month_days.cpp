// Month bounds, cell dates and the stretch of weeks that a date range touches.
#include "retainer/billing/month_days.h"

#include <chrono>

namespace tv {
namespace {

// Years whose "%Y-%m-%d" text has four digits: among such texts byte order is date order.
bool has_four_digit_year(Date d) {
  const std::chrono::year y = std::chrono::year_month_day(d).year();
  return y >= std::chrono::year{0} && y <= std::chrono::year{9999};
}

}  // namespace

std::optional<MonthBounds> month_bounds(std::string_view date_text) {
  const auto date = parse_date(date_text);
  if (!date) return std::nullopt;
  return MonthBounds{first_of_month(*date), last_of_month(*date)};
}

std::optional<Date> day_for_week_index(std::string_view week_key, std::size_t index) {
  const auto start = parse_date(week_key);
  if (!start) return std::nullopt;
  return add_days(*start, static_cast<long long>(index));
}

std::pair<WeekMap::const_iterator, WeekMap::const_iterator> weeks_between(const WeekMap& weeks, Date from, Date to) {
  if (to < from) return {weeks.end(), weeks.end()};
  // Every key the date reader accepts is a four-digit-year "%Y-%m-%d" text, so the keys of the
  // weeks starting from `from` - 6 to `to` lie between those two texts in byte order. A bound
  // outside the four-digit years does not sort that way and leaves that end of the map open
  // (earliest < to, so the two ends never cross).
  const Date earliest = add_days(from, -static_cast<long long>(kDaysPerWeek - 1));
  const auto first = has_four_digit_year(earliest) ? weeks.lower_bound(format_date(earliest)) : weeks.begin();
  const auto last = has_four_digit_year(to) ? weeks.upper_bound(format_date(to)) : weeks.end();
  return {first, last};
}

}  // namespace tv
