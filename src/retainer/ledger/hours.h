// Reading the hours text of a day cell ("1.5", "2h", "1h 30m", "45m") as a number of hours.
#pragma once

#include <string_view>

namespace tv {

// Never fails: an empty or unreadable text counts as 0 hours, and so does a text whose value
// would not be finite ("1e400"), because hours flow into stored amounts. Negative texts give
// negative hours. Pure; independent of the process locale.
double parse_hours(std::string_view text);

// The whole minutes of a number of hours, the unit in which a day cell is billed and counted in
// the burn: the hours as the shortest decimal that reads back to them (parse_hours of "1.33" is
// 1.33, of "2h 10m" 2.1666666666666665) times 60, rounded to the nearest minute, a half away
// from zero, so "1.33" is 80 minutes, "2h 10m" 130, "0.1" 6 and "0.025" 2. Exact below 10^15
// hours; beyond that (no grid types such a cell) the nearest double of the product.
double whole_minutes(double hours);

}  // namespace tv
