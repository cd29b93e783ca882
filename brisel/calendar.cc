#include "brisel/calendar.h"

namespace {

constexpr Longint first_year = 1900;  // day count 1 is its 1 January
constexpr Longint last_year = 32767;  // the last 16-bit year before the wrap

// The days of the months before month m + 1 of a common year, m = 0 to 12.
constexpr Integer days_before[13] = {0,   31,  59,  90,  120, 151, 181,
                                     212, 243, 273, 304, 334, 365};

// a / b rounded down.  Preconditions: b > 0.
constexpr Longint floor_div(Longint a, Longint b) {
  return a / b - (a % b < 0 ? 1 : 0);
}

// The days of the years 1 to y, as a count that goes on below year 1: the
// years a to b hold days_through(b) - days_through(a - 1) days for every
// a <= b + 1.  This holds for negative years too, as a year divisible by 4 is
// one whose truncated remainder is zero.  |y| <= 32769: |result| < 2^24.
constexpr Longint days_through(Longint y) {
  return 365 * y + floor_div(y, 4) - floor_div(y, 100) + floor_div(y, 400);
}

constexpr Longint days_in_years(Longint from, Longint to) {
  return days_through(to) - days_through(from - 1);
}

// The first year y with days_through(y) >= target.  days_through(y) stays
// within 1 day of 365.2425 * y, so target / 365.2425, rounded down, is never
// past the answer and at most 2 years short of it.
Longint first_year_reaching(Longint target) {
  const int64_t scaled = int64_t{target} * 400;
  auto y =
      static_cast<Longint>(scaled / 146097 - (scaled % 146097 < 0 ? 1 : 0));
  while (days_through(y) < target) y++;
  return y;
}

}  // namespace

bool is_leap_year(Integer year) {
  bool leap = year % 4 == 0;
  if (year % 100 == 0) leap = false;
  if (year % 400 == 0) leap = true;
  return leap;
}

Integer year_length(Integer year) { return is_leap_year(year) ? 366 : 365; }

Integer month_length(Integer year, Integer month) {
  if (month == 2) return is_leap_year(year) ? 29 : 28;
  return static_cast<Integer>(days_before[month] - days_before[month - 1]);
}

bool month_in_range(Integer month) { return integer_sub(month, 1) <= 12; }

void date_to_day_count(Integer year, Integer month, Integer day,
                       Longint& count) {
  count = day;
  const Integer last_month = integer_sub(month, 1);  // 12 at most
  if (last_month >= 1) {
    count += days_before[last_month];
    if (last_month >= 2 && is_leap_year(year)) count += 1;
  }
  // Year 1 - 1 is 0 and year -32768 - 1 wraps to 32767, which adds every
  // year from 1900 on.
  const Integer last_whole_year = integer_sub(year, 1);
  if (last_whole_year >= first_year) {
    count += days_in_years(first_year, last_whole_year);
  }
}

Longint lower_to_sunday(Longint count) { return count - count % 7; }

void day_count_to_date(Longint count, Integer& year, Integer& month,
                       Integer& day) {
  if (count == 0) {
    year = 1899;
    month = 12;
    day = 31;
    return;
  }
  // Whole years come off while the count is longer than the year.  The year
  // is a 16-bit Integer, so after 32767 the years go on from -32768; the
  // largest count, about 11.3 million, reaches only some 90 years past it.
  Longint y = first_year;
  if (count > 0) {
    constexpr Longint before_wrap = days_in_years(first_year, last_year);
    if (count > before_wrap) {
      count -= before_wrap;
      y = -32768;
    }
    const Longint found = first_year_reaching(days_through(y - 1) + count);
    count -= days_in_years(y, found - 1);
    y = found;
  }
  year = to_integer(y);
  // Count now lies in 1 to the year's length, or is negative.
  month = 1;
  while (month_length(year, month) < count) {
    count -= month_length(year, month);
    month = integer_add(month, 1);
  }
  day = to_integer(count);
}
