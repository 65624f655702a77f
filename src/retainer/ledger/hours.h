// Reading the hours text of a day cell ("1.5", "2h", "1h 30m", "45m") as a number of hours.
#pragma once

#include <string_view>

namespace tv {

// Never fails: an empty or unreadable text counts as 0 hours, and so does a text whose value
// would not be finite ("1e400"), because hours flow into stored amounts. Negative texts give
// negative hours. Pure; independent of the process locale.
double parse_hours(std::string_view text);

}  // namespace tv
