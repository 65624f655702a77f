// Month bounds and cell dates.
#include "retainer/month_days.h"

namespace tv {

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

}  // namespace tv
