// Calendar dates and timestamps, always UTC. Dates are days since 1970-01-01 as
// std::chrono::sys_days; formatting never goes through the C locale.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "support/clock.h"
#include "support/result.h"

namespace tv {

using Date = std::chrono::sys_days;

// Strict "%Y-%m-%d": 4-digit year, 2-digit month and day. Fails with the date library's texts:
// "premature end of input", "input contains invalid characters", "trailing input",
// "input is out of range".
Result<Date> parse_date(std::string_view text);
// The date of a year, month (1-12) and day (1-31); the caller gives a real date.
Date make_date(int year, unsigned month, unsigned day);

std::string format_date(Date d);          // "%Y-%m-%d"
std::string format_month_label(Date d);   // "%B %Y", English month names ("March 2026")
std::string format_year_month(Date d);    // "%Y%m"
std::string format_timestamp_compact(TimePoint t);  // "%Y%m%d-%H%M%S"
// RFC 3339 UTC with "+00:00"; fraction digits only when non-zero, in groups of three.
std::string format_rfc3339(TimePoint t);
// The clock's "now" as RFC 3339 text, the form of every stored timestamp.
std::string now_rfc3339(const Clock& clock);

// The current UTC date of the clock.
Date today(const Clock& clock);
Date add_days(Date d, long long days);
long long days_between(Date from, Date to);  // to - from
// Sunday 0 ... Saturday 6.
unsigned weekday_number(Date d);
Date first_of_month(Date d);
Date last_of_month(Date d);
// Milliseconds since 1970-01-01 00:00:00 UTC.
long long unix_millis(TimePoint t);

}  // namespace tv
