// The day arithmetic of brisel: Gregorian dates to day counts and back.
//
// Day count 1 is 1 January 1900 and day count 0, a Sunday, is 31 December
// 1899, so a day is a Sunday exactly when its count is a multiple of 7.  The
// Gregorian rule applies to every 16-bit year.  Years, months and days are
// 16-bit Integers and wrap as such; counts are 32-bit.  No I/O here.

#ifndef BRISEL_CALENDAR_H_
#define BRISEL_CALENDAR_H_

#include "taskio/types.h"

bool is_leap_year(Integer year);

// 366 for a leap year, else 365.
Integer year_length(Integer year);

// The days of `month` of `year`.  Preconditions: 1 <= month <= 12.
Integer month_length(Integer year, Integer month);

// True when date_to_day_count is defined for `month`: month - 1, in 16 bits,
// is at most 12.  Months 13 and below 1 count, as January of the next year
// and as January.
bool month_in_range(Integer month);

// count := day + the days of the months of `year` before `month` + the days
// of the whole years from 1900 to year - 1.  A month below 2 adds no months,
// a year below 1901 no years.  Preconditions: month_in_range(month).
void date_to_day_count(Integer year, Integer month, Integer day,
                       Longint& count);

// The multiple of 7 that truncating division by 7 leaves: the Sunday on or
// before the count when it is 0 or more; a negative count moves up to zero.
Longint lower_to_sunday(Longint count);

// The date of day `count`: 1899 12 31 for 0.  A negative count gives
// 1900 1 and the count itself as the day.
void day_count_to_date(Longint count, Integer& year, Integer& month,
                       Integer& day);

#endif  // BRISEL_CALENDAR_H_
