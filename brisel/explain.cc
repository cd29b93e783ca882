// brisel's explain entry: brisel's own steps on "brisel.sis", and what they
// computed written to "brisel.explain" (taskio/explain_file.h) for the
// page's Explain view, in place of "brisel.val".  It stops where brisel
// stops, with the same failure line and status.
//
// Once read:
//   date YEAR MONTH DAY          as read, in 16 bits
//   month_in_range 1|0           0: a month past 13 stops the run with 201
// Once computed, those and:
//   count COUNT                  the date's day count from 31 December 1899
//   counted YEAR MONTH DAY       the date of that count
//   remainder R                  COUNT mod 7, truncated: what lowering takes
//   sunday COUNT                 the count lowered to a multiple of 7
//   result YEAR MONTH DAY        its date, the line of brisel.val
//   calendar YEAR MONTH DAYS FIRST WEEKDAY
//                                the month of the Sunday, then that of the
//                                counted date when it is another: its
//                                length, the day count of its first day and
//                                that day's weekday, 0 for Sunday; none for
//                                a count below 0, which is no calendar date

#include "brisel/calendar.h"
#include "brisel/job.h"
#include "taskio/explain_file.h"

namespace {

BriselJob job;  // zero, as every table is when the program starts
TaskOutput explanation;

// The date as read; compute() turns the job's own into the Sunday.
Integer year;
Integer month;
Integer day;

void put_date(const char* keyword, Integer y, Integer m, Integer d) {
  begin_line(explanation, keyword);
  put(explanation, y);
  put(explanation, m);
  put(explanation, d);
  end_line(explanation);
}

void put_read() {
  put_date("date", year, month, day);
  begin_line(explanation, "month_in_range");
  put(explanation, month_in_range(month) ? 1 : 0);
  end_line(explanation);
}

// True when y m d is a day of the calendar, which a negative count's date
// (1900 1 and the count as the day) is not.
bool is_calendar_date(Integer y, Integer m, Integer d) {
  return m >= 1 && m <= 12 && d >= 1 && d <= month_length(y, m);
}

// The calendar line of the month of y m d, whose day count is `count`.
void put_month(Integer y, Integer m, Integer d, Longint count) {
  const Longint first = count - (d - 1);  // |count| < 2^24
  begin_line(explanation, "calendar");
  put(explanation, y);
  put(explanation, m);
  put(explanation, month_length(y, m));
  put(explanation, first);
  put(explanation, (first % 7 + 7) % 7);  // count 0 is a Sunday
  end_line(explanation);
}

}  // namespace

int main() {
  read_input(job);
  year = job.year;
  month = job.month;
  day = job.day;
  open_explanation(explanation, "brisel.explain", "brisel");
  put_read();
  close_explanation(explanation, "read");

  compute(job);
  // The count before lowering, by the same routine compute() used.
  Longint count = 0;
  date_to_day_count(year, month, day, count);
  Integer counted_year = 0;
  Integer counted_month = 0;
  Integer counted_day = 0;
  day_count_to_date(count, counted_year, counted_month, counted_day);

  open_explanation(explanation, "brisel.explain", "brisel");
  put_read();
  begin_line(explanation, "count");
  put(explanation, count);
  end_line(explanation);
  put_date("counted", counted_year, counted_month, counted_day);
  begin_line(explanation, "remainder");
  put(explanation, count - job.day_count);
  end_line(explanation);
  begin_line(explanation, "sunday");
  put(explanation, job.day_count);
  end_line(explanation);
  put_date("result", job.year, job.month, job.day);
  // The Sunday's month first: lowering never moves a count of 0 or more
  // up, and a count below 0 has no calendar date.
  const bool sunday_shown = is_calendar_date(job.year, job.month, job.day);
  if (sunday_shown) put_month(job.year, job.month, job.day, job.day_count);
  const bool same_month =
      sunday_shown && counted_year == job.year && counted_month == job.month;
  if (!same_month &&
      is_calendar_date(counted_year, counted_month, counted_day)) {
    put_month(counted_year, counted_month, counted_day, count);
  }
  close_explanation(explanation, "computed");
  return 0;
}
