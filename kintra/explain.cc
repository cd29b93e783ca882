// kintra's explain entry: kintra's own steps on "kintra.sis", and what they
// computed written to "kintra.explain" (taskio/explain_file.h) for the
// page's Explain view, in place of "kintra.val".  It stops where kintra
// stops, with the same failure line and status.
//
// Once read:
//   count N                          as read; 0 or less is no records
//   record I ID PARENT OWNER FOUND   records 1 to N; FOUND is the index
//                                    that find_record gives for PARENT, 0
//                                    when it finds none, and 0 for record 1,
//                                    whose parent is never looked up
// Once computed, the count and:
//   record I ID PARENT OWNER FOUND HEAD LINE
//                                    HEAD as the head pass left it (1: none)
//                                    and LINE the listing's line the record
//                                    stands on, 1 up, or 0 for none
//   heads H                          the first line of kintra.val
//   line L OWNER CODE...             its other lines, L from 1

#include "kintra/job.h"
#include "kintra/link_table.h"
#include "taskio/explain_file.h"

namespace {

KintraJob job;  // zero, as every table is when the program starts
TaskOutput explanation;

// What find_record gives for each record's parent.
Integer found[max_records + 1];

void find_parents() {
  if (job.table.count < 2) return;  // record 1's parent is never looked up
  for (Integer i = 2; i <= job.table.count; i++) {
    found[i] = find_record(job.table, job.table.items[i].parent_id);
  }
}

// The listing's line that record k stands on, 1 up, or 0: that of the
// owner of its head (of record 1 when it has none), when that owner has a
// line.  The lines stand in ascending order of their owners.
int line_of(Integer k) {
  const Integer owner = job.table.items[job.table.items[k].head].owner;
  int lo = 0;
  int hi = job.listing.line_count - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const Integer at = job.listing.lines[mid].owner;
    if (at == owner) return mid + 1;
    if (at < owner) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return 0;
}

void put_records(bool computed) {
  begin_line(explanation, "count");
  put(explanation, job.table.count);
  end_line(explanation);
  for (Integer i = 1; i <= job.table.count; i++) {
    const LinkRecord& record = job.table.items[i];
    begin_line(explanation, "record");
    put(explanation, i);
    put(explanation, record.id);
    put(explanation, record.parent_id);
    put(explanation, record.owner);
    put(explanation, found[i]);
    if (computed) {
      put(explanation, record.head);
      put(explanation, line_of(i));
    }
    end_line(explanation);
  }
}

}  // namespace

int main() {
  read_input(job);
  find_parents();
  open_explanation(explanation, "kintra.explain", "kintra");
  put_records(false);
  close_explanation(explanation, "read");

  compute(job);
  open_explanation(explanation, "kintra.explain", "kintra");
  put_records(true);
  begin_line(explanation, "heads");
  put(explanation, job.head_owners.count);
  end_line(explanation);
  for (Integer l = 0; l < job.listing.line_count; l++) {
    const OwnerLine& line = job.listing.lines[l];
    begin_line(explanation, "line");
    put(explanation, l + 1);
    put(explanation, line.owner);
    for (Integer c = line.first; c < line.end; c++) {
      put(explanation, job.listing.codes[c]);
    }
    end_line(explanation);
  }
  close_explanation(explanation, "computed");
  return 0;
}
