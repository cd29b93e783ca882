#include "brisel/calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

struct Date {
  Integer year, month, day;
  bool operator==(const Date&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Date& d) {
  return os << d.year << ' ' << d.month << ' ' << d.day;
}

Date previous_sunday(Integer year, Integer month, Integer day) {
  Longint count = 0;
  date_to_day_count(year, month, day, count);
  Date d{};
  day_count_to_date(lower_to_sunday(count), d.year, d.month, d.day);
  return d;
}

// The standard library's calendar, the oracle of these tests: its leap rule
// and its month lengths.  -32768 lies below the range of std::chrono::year,
// and the calendar repeats every 400 years.
std::chrono::year oracle_year(Integer y) {
  return std::chrono::year{y == -32768 ? int{y} + 400 : int{y}};
}

// The defining loops, step by step, over the oracle's year and month
// lengths: what the closed forms must equal.
Longint loop_year_length(Integer y) {
  return oracle_year(y).is_leap() ? 366 : 365;
}
Longint loop_month_length(Integer y, Integer m) {
  using namespace std::chrono;
  const auto last_day =
      (oracle_year(y) / month{static_cast<unsigned>(m)} / last).day();
  return static_cast<Longint>(unsigned{last_day});
}

Longint loop_day_count(Integer year, Integer month, Integer day) {
  Longint count = day;
  const Integer last_month = integer_sub(month, 1);
  for (Integer m = last_month; m >= 1; m--) count += loop_month_length(year, m);
  const Integer last_year = integer_sub(year, 1);
  for (Integer y = last_year; y >= 1900; y--) count += loop_year_length(y);
  return count;
}

// The month loop of loop_date for the `day`th day of `year`, from 1.
Date loop_date_in_year(Integer year, Longint day) {
  Date d{year, 1, 0};
  while (loop_month_length(d.year, d.month) < day) {
    day -= loop_month_length(d.year, d.month);
    d.month = integer_add(d.month, 1);
  }
  d.day = to_integer(day);
  return d;
}

Date loop_date(Longint count) {
  if (count == 0) return {1899, 12, 31};
  Integer year = 1900;
  while (loop_year_length(year) < count) {
    count -= loop_year_length(year);
    year = integer_add(year, 1);
  }
  return loop_date_in_year(year, count);
}

Date closed_date(Longint count) {
  Date d{};
  day_count_to_date(count, d.year, d.month, d.day);
  return d;
}

// Every 16-bit year and its months against the oracle.
TEST(Calendar, LeapYears) {
  for (Longint y = -32768; y <= 32767; y++) {
    const Integer year = to_integer(y);
    ASSERT_EQ(is_leap_year(year), oracle_year(year).is_leap()) << year;
    ASSERT_EQ(year_length(year), loop_year_length(year)) << year;
    for (Integer month = 1; month <= 12; month++) {
      ASSERT_EQ(month_length(year, month), loop_month_length(year, month))
          << year << ' ' << month;
    }
  }
  EXPECT_TRUE(is_leap_year(2000));
  EXPECT_FALSE(is_leap_year(1900));
  EXPECT_TRUE(is_leap_year(2024));
  EXPECT_FALSE(is_leap_year(2023));
  EXPECT_TRUE(is_leap_year(-400));
  EXPECT_FALSE(is_leap_year(-100));
  EXPECT_TRUE(is_leap_year(-32768));
  EXPECT_EQ(year_length(2000), 366);
  EXPECT_EQ(month_length(2000, 2), 29);
  EXPECT_EQ(month_length(1900, 2), 28);
  EXPECT_EQ(month_length(2023, 4), 30);
  EXPECT_EQ(month_length(2023, 12), 31);
}

TEST(Calendar, WorkedExamples) {
  Longint count = 0;
  date_to_day_count(2000, 3, 1, count);
  EXPECT_EQ(count, 36585);
  EXPECT_EQ(lower_to_sunday(count), 36582);
  EXPECT_EQ(closed_date(36582), (Date{2000, 2, 27}));

  date_to_day_count(2000, 12, 31, count);
  EXPECT_EQ(count, 36890);
  EXPECT_EQ(lower_to_sunday(count), 36890);
  EXPECT_EQ(closed_date(36890), (Date{2000, 12, 31}));
}

TEST(Calendar, LoweringTruncatesTowardZero) {
  EXPECT_EQ(lower_to_sunday(6), 0);
  EXPECT_EQ(lower_to_sunday(7), 7);
  EXPECT_EQ(lower_to_sunday(-5), 0);
  EXPECT_EQ(lower_to_sunday(-7), -7);
  EXPECT_EQ(lower_to_sunday(-13), -7);
}

TEST(Calendar, MonthRange) {
  EXPECT_TRUE(month_in_range(13));
  EXPECT_TRUE(month_in_range(0));
  EXPECT_TRUE(month_in_range(-32767));
  EXPECT_FALSE(month_in_range(14));
  EXPECT_FALSE(month_in_range(32767));
  EXPECT_FALSE(month_in_range(-32768));  // -32768 - 1 wraps to 32767
}

// Every date from 1900 to 2400, and random dates up to 32767, against the
// standard library's calendar.
TEST(Calendar, SundayOnOrBeforeMatchesChrono) {
  using namespace std::chrono;
  auto check = [](year_month_day ymd) {
    const sys_days date{ymd};
    const year_month_day sunday{date - days{weekday{date}.c_encoding()}};
    const Date expected{static_cast<Integer>(int{sunday.year()}),
                        static_cast<Integer>(unsigned{sunday.month()}),
                        static_cast<Integer>(unsigned{sunday.day()})};
    const Date got =
        previous_sunday(static_cast<Integer>(int{ymd.year()}),
                        static_cast<Integer>(unsigned{ymd.month()}),
                        static_cast<Integer>(unsigned{ymd.day()}));
    EXPECT_EQ(got, expected)
        << "date " << int{ymd.year()} << ' ' << unsigned{ymd.month()} << ' '
        << unsigned{ymd.day()};
    return got == expected;
  };
  const sys_days end{year{2400} / December / 31};
  for (sys_days d{year{1900} / January / 1}; d <= end; d += days{1}) {
    if (!check(year_month_day{d})) return;
  }
  std::mt19937 random(20261222);
  for (int i = 0; i < 5000; i++) {
    const year y{std::uniform_int_distribution<int>(1900, 32767)(random)};
    const month m{std::uniform_int_distribution<unsigned>(1, 12)(random)};
    const unsigned last_day = unsigned{(y / m / last).day()};
    const day dd{std::uniform_int_distribution<unsigned>(1, last_day)(random)};
    if (!check(y / m / dd)) return;
  }
}

// The closed forms against the loops, over every 16-bit year: the month term
// for every month the tool accepts, on years whose count adds no years, and
// the year term for every year.
TEST(Calendar, DayCountEqualsTheLoops) {
  static const Integer months[] = {-32767, -1, 0, 1, 2,  3,  4,  5,
                                   6,      7,  8, 9, 10, 11, 12, 13};
  for (Longint y = -32768; y <= 32767; y++) {
    const Integer year = to_integer(y);
    // Above 1900 the loops add years: one month, the whole year, is enough.
    const bool adds_years = year > 1900 || year == -32768;
    for (const Integer month : months) {
      if (adds_years && month != 13) continue;
      for (const Integer day : {Integer{-32768}, Integer{0}, Integer{32767}}) {
        if (adds_years && day != 0) continue;
        Longint count = 0;
        date_to_day_count(year, month, day, count);
        ASSERT_EQ(count, loop_day_count(year, month, day))
            << year << ' ' << month << ' ' << day;
      }
    }
  }
}

// Every count up to the end of 2400, and the first, the 60th and the last
// day of every later year, on through the wrap of the year from 32767 to
// -32768 up to the largest count that date_to_day_count gives.  The year
// loop of loop_date runs once along the counts, its sum carried from one
// year to the next, rather than again from 1900 for each count.
TEST(Calendar, DateEqualsTheLoops) {
  for (Longint count = -32768; count <= 0; count++) {
    ASSERT_EQ(closed_date(count), loop_date(count)) << count;
  }
  Longint largest = 0;
  date_to_day_count(-32768, 13, 32767, largest);
  Longint year_end = 0;  // the count of the last day of the year before
  for (Integer year = 1900; year_end < largest; year = integer_add(year, 1)) {
    const Longint year_start = year_end + 1;
    year_end += loop_year_length(year);
    const bool every_day = year <= 2400 && year >= 1900;
    for (Longint day = 1; year_start + day - 1 <= year_end; day++) {
      if (!every_day && day != 1 && day != 60 &&
          year_start + day - 1 != year_end)
        continue;
      const Longint count = year_start + day - 1;
      ASSERT_EQ(closed_date(count), loop_date_in_year(year, day)) << count;
    }
  }
  ASSERT_EQ(closed_date(largest), loop_date(largest));
}

}  // namespace
