// Reading the hours text of a day cell ("1.5", "1,5", "2h", "1h 30m", "45m", "1:30") as a
// number of hours, by the one rule the page's day cells keep.
#pragma once

#include <string_view>

namespace tv {

// The most hours one day cell holds: a text past them counts for nothing.
inline constexpr double kDayHoursLimit = 24.0;

// The hours of a day cell: blank is none; a number ("1.5", "1,5", "2."), hours ("2h"), whole
// minutes ("45m"), both ("1h 30m", "1h 30") or a clock's "1:30" / "1:30h" are hours up to a
// day's 24. Any other text, a sign included ("-2", "+1"), and more than 24 hours ("25") counts
// for nothing, as the page counts a cell it marks. Case and surrounding white space do not
// count. Never fails; always finite, from 0 to 24. Pure; independent of the process locale.
double parse_hours(std::string_view text);

// The whole minutes of a number of hours, the unit in which a day cell is billed and counted in
// the burn: the hours as the shortest decimal that reads back to them (parse_hours of "1.33" is
// 1.33, of "2h 10m" 2.1666666666666665) times 60, rounded to the nearest minute, a half away
// from zero, so "1.33" is 80 minutes, "2h 10m" 130, "0.1" 6 and "0.025" 2. Exact below 10^15
// hours; beyond that (no grid types such a cell) the nearest double of the product.
double whole_minutes(double hours);

}  // namespace tv
