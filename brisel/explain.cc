// brisel's explain entry: brisel's own steps on "brisel.sis" (explain.h),
// and what they computed written to "brisel.explain" (taskio/explain_file.h)
// for the page's Explain view, in place of "brisel.val".  It stops where
// brisel stops, with the same failure line and status.
//
// Once read:
//   date YEAR MONTH DAY          as read, in 16 bits
//   month_in_range 1|0           0: a month past 13 stops the run with 201
//   span date K OFFSET LENGTH    the field of the date's value K: 1 the
//                                year, 2 the month, 3 the day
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
//   sentence TEXT                the words under the picture
// A month past 13 stops the run at the month's field; a field that is no
// number, at that field.

#include "brisel/explain.h"

#include "brisel/calendar.h"
#include "taskio/explain_file.h"

namespace {

constexpr const char* month_names[] = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// True when y m d is a day of the calendar, which a negative count's date
// (1900 1 and the count as the day) is not.
// GCOVR_EXCL_BR_START: asked only of the routine's dates, whose month is 1
// to 12 and whose day lies within it, but for a count below 0's
bool is_calendar_date(Integer y, Integer m, Integer d) {
  return m >= 1 && m <= 12 && d >= 1 && d <= month_length(y, m);
}
// GCOVR_EXCL_BR_STOP

// A month the picture shows as a calendar: the Sunday's first (lowering
// never moves a count of 0 or more up, and a count below 0 has no calendar
// date), then the counted date's when it is another.
struct CalendarMonth {
  Integer year;
  Integer month;
  Longint first;  // the day count of its first day
};

int calendar_months(const BriselExplanation& e, CalendarMonth months[2]) {
  const BriselRun& run = e.run;
  int n = 0;
  const bool sunday_shown = is_calendar_date(run.year, run.month, run.day);
  if (sunday_shown) {
    months[n++] = {run.year, run.month, run.day_count - (run.day - 1)};
  }
  const bool same_month = sunday_shown && e.counted_year == run.year &&
                          e.counted_month == run.month;
  if (!same_month &&
      is_calendar_date(e.counted_year, e.counted_month, e.counted_day)) {
    // |count| < 2^24
    months[n++] = {e.counted_year, e.counted_month,
                   e.count - (e.counted_day - 1)};
  }
  return n;
}

// "2000 3 1", each value with its sign.
void add_date_line(Words& words, Integer y, Integer m, Integer d) {
  add_signed(words, y);
  add(words, " ");
  add_signed(words, m);
  add(words, " ");
  add_signed(words, d);
}

// "1 March 2000", or the date line for one that names no day of a month.
void add_date_words(Words& words, Integer y, Integer m, Integer d) {
  // GCOVR_EXCL_BR_START: the month of the dates it is given, as above
  if (m < 1 || m > 12 || d < 1) {
    // GCOVR_EXCL_BR_STOP
    add_date_line(words, y, m, d);
    return;
  }
  add_number(words, d);
  add(words, " ");
  add(words, month_names[m - 1]);
  add(words, " ");
  add_signed(words, y);
}

}  // namespace

void brisel_explain(BriselExplanation& e) {
  attach_read_log(e.run.input, e.log, e.fields, 3);
  read_input(e.run);
  e.stage = ExplainStage::read;
  e.year = e.run.year;
  e.month = e.run.month;
  e.day = e.run.day;
  e.stage = ExplainStage::computing;
  compute(e.run);
  // The count before lowering, by the same routine compute() used.
  date_to_day_count(e.year, e.month, e.day, e.count);
  day_count_to_date(e.count, e.counted_year, e.counted_month, e.counted_day);
  e.stage = ExplainStage::computed;
}

FaultPlace brisel_fault(const BriselExplanation& e, int code) {
  if (e.stage == ExplainStage::reading) return reading_fault(e.log, code);
  // compute() stops only for a month past 13.
  if (e.stage == ExplainStage::computing) return field_place(e.fields[1]);
  return FaultPlace{};
}

bool brisel_sentence(const BriselExplanation& e, Words& words) {
  if (e.stage != ExplainStage::computed) return false;
  const BriselRun& run = e.run;
  const Longint remainder = e.count - run.day_count;
  const Longint sunday = run.day_count;
  add(words, "brisel read ");
  add_date_line(words, e.year, e.month, e.day);
  add(words, " and counted it as day ");
  add_signed(words, e.count);
  add(words, " from 31 December 1899");
  // GCOVR_EXCL_BR_START: a count that moves the day moves its month too
  if (e.counted_year != e.year || e.counted_month != e.month ||
      e.counted_day != e.day) {
    // GCOVR_EXCL_BR_STOP
    add(words, ", the day ");
    add_date_words(words, e.counted_year, e.counted_month, e.counted_day);
  }
  if (remainder == 0) {
    add(words, ", which is a multiple of 7, so it stays. ");
  } else if (remainder > 0) {
    add(words, ", which leaves ");
    add_number(words, remainder);
    add(words, " when divided by 7, so it is lowered by ");
    add_number(words, remainder);
    add(words, " to day ");
    add_signed(words, sunday);
    add(words, ". ");
  } else {
    add(words, ", whose remainder by 7 is ");
    add_signed(words, remainder);
    add(words, ", as it takes the count's sign, so it is raised by ");
    add_number(words, -remainder);
    add(words, " to day ");
    add_signed(words, sunday);
    add(words, ". ");
  }
  add(words, sunday >= 0 ? "Day 0 is a Sunday, so every multiple of 7 from "
                           "it is one: "
                         : "That count, below day 0, is no calendar date: ");
  add(words, "day ");
  add_signed(words, sunday);
  add(words, " is ");
  add_date_words(words, run.year, run.month, run.day);
  add(words, ", and brisel.val holds ");
  add_date_line(words, run.year, run.month, run.day);
  add(words, ".");
  CalendarMonth months[2];
  const int shown = calendar_months(e, months);
  if (shown > 0) {
    add(words, " The calendar shows ");
    add_and_list(words, shown, [&months](Words& w, int k) {
      add(w, month_names[months[k].month - 1]);
      add(w, " ");
      add_number(w, months[k].year);
    });
    add(words,
        ", weeks from Sunday, the day counted outlined and the Sunday "
        "filled.");
  }
  return true;
}

// The lines of the file, from the record.
namespace {

void put_date(TaskOutput& out, const char* keyword, Integer y, Integer m,
              Integer d) {
  begin_line(out, keyword);
  put(out, y);
  put(out, m);
  put(out, d);
  end_line(out);
}

}  // namespace

void brisel_lines(TaskOutput& out, const BriselExplanation& e) {
  put_date(out, "date", e.year, e.month, e.day);
  begin_line(out, "month_in_range");
  put(out, month_in_range(e.month) ? 1 : 0);
  end_line(out);
  for (int k = 0; k < 3; k++) {
    const FieldSpan& field = e.fields[k];
    put_span(out, "date", k + 1, field.first.offset, field.length);
  }
  if (e.stage != ExplainStage::computed) return;
  const BriselRun& run = e.run;
  begin_line(out, "count");
  put(out, e.count);
  end_line(out);
  put_date(out, "counted", e.counted_year, e.counted_month, e.counted_day);
  begin_line(out, "remainder");
  put(out, e.count - run.day_count);
  end_line(out);
  begin_line(out, "sunday");
  put(out, run.day_count);
  end_line(out);
  put_date(out, "result", run.year, run.month, run.day);
  CalendarMonth months[2];
  const int shown = calendar_months(e, months);
  for (int k = 0; k < shown; k++) {
    const CalendarMonth& m = months[k];
    begin_line(out, "calendar");
    put(out, m.year);
    put(out, m.month);
    put(out, month_length(m.year, m.month));
    put(out, m.first);
    put(out, (m.first % 7 + 7) % 7);  // count 0 is a Sunday
    end_line(out);
  }
}
