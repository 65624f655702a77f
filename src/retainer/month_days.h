// The two date rules shared by billing and the documents: the first and last day of a date's
// month, and the date of a day cell of a week row.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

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

}  // namespace tv
