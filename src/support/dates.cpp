// Calendar dates and timestamps in UTC: the strict date reader, the date and time writers and
// day arithmetic. The calendar is std::chrono's (C++20). The texts are our own: g++ 12 has
// neither std::format nor chrono::parse, the date library's stream parser reports only a
// failbit where the reader must name the fault, and plain digit writing keeps every locale out.
#include "support/dates.h"

#include <array>
#include <cstdint>

#include "support/text.h"

namespace tv {

namespace {

using namespace std::chrono;

// The failure texts of the date reader, worded as calendar libraries word them.
constexpr const char* kTooShort = "premature end of input";
constexpr const char* kInvalid = "input contains invalid characters";
constexpr const char* kTooLong = "trailing input";
constexpr const char* kOutOfRange = "input is out of range";

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Reads exactly `width` digits at `pos`, left to right: running out of text is a premature
// end, anything else where a digit belongs is an invalid character.
const char* read_digits(std::string_view text, std::size_t& pos, int width, int& out) {
  int value = 0;
  for (int i = 0; i < width; ++i, ++pos) {
    if (pos >= text.size()) return kTooShort;
    if (!is_digit(text[pos])) return kInvalid;
    value = value * 10 + (text[pos] - '0');
  }
  out = value;
  return nullptr;
}

const char* read_hyphen(std::string_view text, std::size_t& pos) {
  if (pos >= text.size()) return kTooShort;
  if (text[pos] != '-') return kInvalid;
  ++pos;
  return nullptr;
}

void append_padded(std::string& out, long long value, int width) {
  char digits[24];
  int n = 0;
  unsigned long long v = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                   : static_cast<unsigned long long>(value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (value < 0) out.push_back('-');
  for (int i = n; i < width; ++i) out.push_back('0');
  while (n > 0) out.push_back(digits[--n]);
}

// "%Y": four digits for years 0 to 9999; outside them a sign and at least four digits, so
// that the text still sorts and reads back unambiguously.
void append_year(std::string& out, year y) {
  int v = static_cast<int>(y);
  if (v > 9999) out.push_back('+');
  append_padded(out, v, 4);
}

year_month_day civil(Date d) { return year_month_day{d}; }

// The calendar day of a time and the time of day within it; floor so that moments before 1970
// fall on the right day.
struct Split {
  year_month_day date;
  hh_mm_ss<nanoseconds> time;
};

Split split(TimePoint t) {
  auto ns = time_point_cast<nanoseconds>(t);
  auto day = floor<days>(ns);
  return Split{year_month_day{day}, hh_mm_ss<nanoseconds>{ns - day}};
}

void append_date(std::string& out, const year_month_day& ymd) {
  append_year(out, ymd.year());
  out.push_back('-');
  append_padded(out, static_cast<unsigned>(ymd.month()), 2);
  out.push_back('-');
  append_padded(out, static_cast<unsigned>(ymd.day()), 2);
}

}  // namespace

Result<Date> parse_date(std::string_view text) {
  std::size_t pos = 0;
  int y = 0, m = 0, d = 0;
  // Month and day are range-checked as soon as they are read, the whole date only after the
  // end of the text has been checked: "2024-13" is out of range, "2024-02-30x" trailing input.
  if (auto e = read_digits(text, pos, 4, y)) return fail(e);
  if (auto e = read_hyphen(text, pos)) return fail(e);
  if (auto e = read_digits(text, pos, 2, m)) return fail(e);
  if (m < 1 || m > 12) return fail(kOutOfRange);
  if (auto e = read_hyphen(text, pos)) return fail(e);
  if (auto e = read_digits(text, pos, 2, d)) return fail(e);
  if (d < 1 || d > 31) return fail(kOutOfRange);
  if (pos != text.size()) return fail(kTooLong);
  year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  if (!ymd.ok()) return fail(kOutOfRange);
  return Date{ymd};
}

Date make_date(int y, unsigned m, unsigned d) {
  return Date{year_month_day{year{y}, month{m}, day{d}}};
}

std::string format_date(Date d) {
  std::string out;
  append_date(out, civil(d));
  return out;
}

std::string format_month_label(Date d) {
  auto ymd = civil(d);
  std::string out = kMonthNames[static_cast<unsigned>(ymd.month()) - 1];
  out.push_back(' ');
  append_year(out, ymd.year());
  return out;
}

std::string format_year_month(Date d) {
  auto ymd = civil(d);
  std::string out;
  append_year(out, ymd.year());
  append_padded(out, static_cast<unsigned>(ymd.month()), 2);
  return out;
}

std::string format_timestamp_compact(TimePoint t) {
  auto [ymd, time] = split(t);
  std::string out;
  append_year(out, ymd.year());
  append_padded(out, static_cast<unsigned>(ymd.month()), 2);
  append_padded(out, static_cast<unsigned>(ymd.day()), 2);
  out.push_back('-');
  append_padded(out, time.hours().count(), 2);
  append_padded(out, time.minutes().count(), 2);
  append_padded(out, time.seconds().count(), 2);
  return out;
}

std::string format_rfc3339(TimePoint t) {
  auto [ymd, time] = split(t);
  std::string out;
  append_date(out, ymd);
  out.push_back('T');
  append_padded(out, time.hours().count(), 2);
  out.push_back(':');
  append_padded(out, time.minutes().count(), 2);
  out.push_back(':');
  append_padded(out, time.seconds().count(), 2);
  long long ns = time.subseconds().count();
  if (ns != 0) {
    out.push_back('.');
    if (ns % 1'000'000 == 0) {
      append_padded(out, ns / 1'000'000, 3);
    } else if (ns % 1'000 == 0) {
      append_padded(out, ns / 1'000, 6);
    } else {
      append_padded(out, ns, 9);
    }
  }
  out += "+00:00";
  return out;
}

std::string now_rfc3339(const Clock& clock) { return format_rfc3339(clock.now()); }

Date today(const Clock& clock) { return floor<days>(clock.now()); }

Date add_days(Date d, long long n) { return d + days{n}; }

long long days_between(Date from, Date to) { return (to - from).count(); }

unsigned weekday_number(Date d) { return weekday{d}.c_encoding(); }

Date first_of_month(Date d) {
  auto ymd = civil(d);
  return Date{ymd.year() / ymd.month() / 1};
}

Date last_of_month(Date d) {
  auto ymd = civil(d);
  return Date{ymd.year() / ymd.month() / std::chrono::last};
}

long long unix_millis(TimePoint t) {
  return floor<milliseconds>(t).time_since_epoch().count();
}

}  // namespace tv
