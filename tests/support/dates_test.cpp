// The date reader's texts, the writers and day arithmetic.
#include "support/dates.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using namespace std::chrono;

TimePoint at(int y, unsigned m, unsigned d, int hh, int mm, int ss, nanoseconds frac = {}) {
  return TimePoint{duration_cast<TimePoint::duration>(
      make_date(y, m, d).time_since_epoch() + hours{hh} + minutes{mm} + seconds{ss} + frac)};
}

TEST(ParseDate, ReadsTheFullFormOnly) {
  struct Case {
    const char* text;
    const char* want;  // the date written back, or the failure text
  };
  const Case cases[] = {
      {"2024-03-11", "2024-03-11"},
      {"0000-01-01", "0000-01-01"},
      {"9999-12-31", "9999-12-31"},
      // Leap days: every fourth year, not centuries, again every fourth century.
      {"2024-02-29", "2024-02-29"},
      {"2000-02-29", "2000-02-29"},
      {"2023-02-29", "input is out of range"},
      {"1900-02-29", "input is out of range"},
      {"2024-02-30", "input is out of range"},
      {"2024-04-31", "input is out of range"},
      {"2024-13-01", "input is out of range"},
      {"2024-00-10", "input is out of range"},
      {"2024-01-00", "input is out of range"},
      {"2024-01-32", "input is out of range"},
      // The month is checked as soon as it is read, before the rest is looked at.
      {"2024-13", "input is out of range"},
      {"2024-13-", "input is out of range"},
      {"2024-01-32x", "input is out of range"},
      // The text ends before the day is complete.
      {"", "premature end of input"},
      {"2024", "premature end of input"},
      {"2024-", "premature end of input"},
      {"2024-03", "premature end of input"},
      {"2024-03-", "premature end of input"},
      {"2024-03-1", "premature end of input"},
      {"20", "premature end of input"},
      // A character where a digit or the hyphen belongs.
      {"2024-3-11", "input contains invalid characters"},
      {"2024-03-1x", "input contains invalid characters"},
      {"202-03-11", "input contains invalid characters"},
      {"20a4-03-11", "input contains invalid characters"},
      {"2024/03/11", "input contains invalid characters"},
      {" 2024-03-11", "input contains invalid characters"},
      {"+2024-03-11", "input contains invalid characters"},
      {"-2024-03-11", "input contains invalid characters"},
      {"12024-03-11", "input contains invalid characters"},
      {"2024-03-\xd9\xa1\xd9\xa1", "input contains invalid characters"},  // Arabic-Indic digits
      // Something follows the day.
      {"2024-03-111", "trailing input"},
      {"2024-03-11 ", "trailing input"},
      {"2024-03-11T00:00:00", "trailing input"},
      // Trailing text is found before the calendar check.
      {"2024-02-30x", "trailing input"},
  };
  for (const auto& c : cases) {
    auto got = parse_date(c.text);
    EXPECT_EQ(got.ok() ? format_date(*got) : got.error(), c.want) << "input \"" << c.text << '"';
  }
}

TEST(FormatDate, WritesEveryForm) {
  struct Case {
    Date date;
    const char* date_text;
    const char* month_label;
    const char* year_month;
  };
  const Case cases[] = {
      {make_date(2026, 3, 1), "2026-03-01", "March 2026", "202603"},
      {make_date(1999, 12, 31), "1999-12-31", "December 1999", "199912"},
      {make_date(7, 1, 5), "0007-01-05", "January 0007", "000701"},
      {make_date(1970, 1, 1), "1970-01-01", "January 1970", "197001"},
      {make_date(1969, 12, 31), "1969-12-31", "December 1969", "196912"},
      {make_date(2024, 2, 29), "2024-02-29", "February 2024", "202402"},
      {make_date(12345, 6, 7), "+12345-06-07", "June +12345", "+1234506"},
      {make_date(-1, 6, 7), "-0001-06-07", "June -0001", "-000106"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_date(c.date), c.date_text);
    EXPECT_EQ(format_month_label(c.date), c.month_label);
    EXPECT_EQ(format_year_month(c.date), c.year_month);
  }
}

TEST(FormatDate, EveryMonthHasItsEnglishName) {
  const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                         "July",    "August",   "September", "October", "November", "December"};
  for (unsigned m = 1; m <= 12; ++m) {
    EXPECT_EQ(format_month_label(make_date(2026, m, 15)), std::string(names[m - 1]) + " 2026");
  }
}

TEST(FormatTimestamp, Rfc3339ShowsTheFractionOnlyWhenThereIsOne) {
  struct Case {
    TimePoint t;
    const char* want;
  };
  const Case cases[] = {
      {at(2026, 12, 15, 7, 37, 21), "2026-12-15T07:37:21+00:00"},
      {at(2026, 12, 15, 7, 37, 21, milliseconds{120}), "2026-12-15T07:37:21.120+00:00"},
      {at(2026, 12, 15, 7, 37, 21, milliseconds{5}), "2026-12-15T07:37:21.005+00:00"},
      {at(2026, 12, 15, 7, 37, 21, microseconds{123456}), "2026-12-15T07:37:21.123456+00:00"},
      {at(2026, 12, 15, 7, 37, 21, microseconds{120001}), "2026-12-15T07:37:21.120001+00:00"},
      {at(2026, 12, 15, 7, 37, 21, nanoseconds{123456789}),
       "2026-12-15T07:37:21.123456789+00:00"},
      {at(2026, 12, 15, 7, 37, 21, nanoseconds{1}), "2026-12-15T07:37:21.000000001+00:00"},
      {at(2026, 1, 1, 0, 0, 0), "2026-01-01T00:00:00+00:00"},
      {at(2026, 12, 31, 23, 59, 59, milliseconds{999}), "2026-12-31T23:59:59.999+00:00"},
      // Before 1970 the day and time still count forwards from midnight.
      {at(1969, 12, 31, 23, 59, 59, milliseconds{500}), "1969-12-31T23:59:59.500+00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_rfc3339(c.t), c.want);
}

TEST(FormatTimestamp, CompactFormDropsTheFraction) {
  EXPECT_EQ(format_timestamp_compact(at(2026, 3, 4, 5, 6, 7, milliseconds{999})),
            "20260304-050607");
  EXPECT_EQ(format_timestamp_compact(at(2026, 12, 31, 23, 59, 59)), "20261231-235959");
  EXPECT_EQ(format_timestamp_compact(at(1969, 12, 31, 23, 0, 0, milliseconds{1})),
            "19691231-230000");
}

TEST(Clock, TodayAndNowComeFromTheGivenClock) {
  FixedClock clock{at(2026, 12, 15, 23, 59, 59, milliseconds{999})};
  EXPECT_EQ(format_date(today(clock)), "2026-12-15");
  EXPECT_EQ(now_rfc3339(clock), "2026-12-15T23:59:59.999+00:00");
  clock.set(at(2026, 12, 16, 0, 0, 0));
  EXPECT_EQ(format_date(today(clock)), "2026-12-16");
  clock.set(at(1969, 12, 31, 12, 0, 0));
  EXPECT_EQ(format_date(today(clock)), "1969-12-31");
}

TEST(DayArithmetic, CrossesMonthsYearsAndLeapDays) {
  struct Case {
    const char* from;
    long long n;
    const char* want;
  };
  const Case cases[] = {
      {"2024-03-11", -7, "2024-03-04"}, {"2024-01-01", -7, "2023-12-25"},
      {"2024-03-04", -7, "2024-02-26"}, {"2023-03-04", -7, "2023-02-25"},
      {"2024-02-28", 1, "2024-02-29"},  {"2024-02-29", 1, "2024-03-01"},
      {"2024-12-31", 1, "2025-01-01"},  {"2024-01-01", 366, "2025-01-01"},
      {"2024-03-11", 0, "2024-03-11"},
  };
  for (const auto& c : cases) {
    Date from = *parse_date(c.from);
    Date got = add_days(from, c.n);
    EXPECT_EQ(format_date(got), c.want) << c.from << " + " << c.n;
    EXPECT_EQ(days_between(from, got), c.n);
  }
}

TEST(DayArithmetic, WeekdaysCountFromSunday) {
  struct Case {
    const char* date;
    unsigned want;
  };
  const Case cases[] = {
      {"2024-03-10", 0}, {"2024-03-11", 1}, {"2024-03-12", 2}, {"2024-03-13", 3},
      {"2024-03-14", 4}, {"2024-03-15", 5}, {"2024-03-16", 6}, {"1970-01-01", 4},
      {"2000-02-29", 2}, {"1969-12-28", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(weekday_number(*parse_date(c.date)), c.want) << c.date;
}

TEST(DayArithmetic, MonthBounds) {
  struct Case {
    const char* date;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {"2026-02-14", "2026-02-01", "2026-02-28"}, {"2024-02-01", "2024-02-01", "2024-02-29"},
      {"1900-02-28", "1900-02-01", "1900-02-28"}, {"2026-12-31", "2026-12-01", "2026-12-31"},
      {"2026-04-30", "2026-04-01", "2026-04-30"}, {"2026-01-01", "2026-01-01", "2026-01-31"},
  };
  for (const auto& c : cases) {
    Date d = *parse_date(c.date);
    EXPECT_EQ(format_date(first_of_month(d)), c.first) << c.date;
    EXPECT_EQ(format_date(last_of_month(d)), c.last) << c.date;
  }
}

TEST(UnixMillis, CountsFromTheEpochAndFloors) {
  EXPECT_EQ(unix_millis(at(1970, 1, 1, 0, 0, 0)), 0);
  EXPECT_EQ(unix_millis(at(2026, 12, 15, 7, 37, 21, microseconds{120999})), 1797320241120LL);
  EXPECT_EQ(unix_millis(at(1969, 12, 31, 23, 59, 59, microseconds{999500})), -1);
}

}  // namespace
}  // namespace tv
