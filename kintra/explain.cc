// kintra's explain entry: kintra's own steps on "kintra.sis" (explain.h),
// and what they computed written to "kintra.explain" (taskio/explain_file.h)
// for the page's Explain view, in place of "kintra.val".  It stops where
// kintra stops, with the same failure line and status.
//
// Once read:
//   count N                          as read; 0 or less is no records
//   record I ID PARENT OWNER FOUND   records 1 to N; FOUND is the index
//                                    that find_record gives for PARENT, 0
//                                    when it finds none, and 0 for record 1,
//                                    whose parent is never looked up
//   span count 1 OFFSET LENGTH       the count's field
//   span record I OFFSET LENGTH      record I's fields, from its id's first
//                                    byte to its owner's last
//   sentence TEXT                    the words under the picture of the
//                                    records, when the run stopped while
//                                    computing
// Once computed, the count and:
//   record I ID PARENT OWNER FOUND HEAD LINE
//                                    HEAD as the head pass left it (1: none)
//                                    and LINE the listing's line the record
//                                    stands on, 1 up, or 0 for none
//   span count, span record          as above
//   heads H                          the first line of kintra.val
//   line L OWNER CODE...             its other lines, L from 1
//   head L HEAD COUNT CODE...        the heads of line L, in ascending
//                                    order, after those of the lines
//                                    before: COUNT records whose head is
//                                    record HEAD (1: those without one,
//                                    led to record 1) stand on the line,
//                                    and CODE... are the line's codes that
//                                    their owners give, in its order
//   sentence TEXT                    the words under the picture of the
//                                    lines
// A count past the table stops the run at the count; a parent that is not
// found, at that parent id; an owner code outside the owner tables, at that
// owner: a head's, 1 to 10000, or a listed record's, 0 to 10000.

#include "kintra/explain.h"

#include "kintra/link_table.h"
#include "taskio/explain_file.h"

namespace {

// Record i's fields: its parent id and owner (and id_field, below, its id).
const FieldSpan& parent_field(const KintraExplanation& e, int i) {
  const int field = 3 * i - 1;
  return e.fields[field];
}
const FieldSpan& owner_field(const KintraExplanation& e, int i) {
  const int field = 3 * i;
  return e.fields[field];
}

void find_parents(KintraExplanation& e) {
  const LinkTable& table = e.run.table;
  if (table.count < 2) return;  // record 1's parent is never looked up
  for (Integer i = 2; i <= table.count; i++) {
    e.found[i] = find_record(table, table.items[i].parent_id);
  }
}

// The listing's line that record k stands on, 1 up, or 0: that of the
// owner of its head (of record 1 when it has none), when that owner has a
// line.  The lines stand in ascending order of their owners.
int line_of(const KintraRun& run, Integer k) {
  const Integer owner = run.table.items[run.table.items[k].head].owner;
  int lo = 0;
  int hi = run.listing.line_count - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const Integer at = run.listing.lines[mid].owner;
    if (at == owner) return mid + 1;
    if (at < owner) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return 0;
}

// The record whose owner code stopped compute(), whose passes stop at the
// first code outside their tables.  Preconditions: link_heads succeeded.
int owner_outside(const KintraRun& run) {
  const LinkTable& table = run.table;
  // mark_head_owners: the owner of a head, 1 to max_owner.
  for (Integer i = 1; i <= table.count; i++) {
    const Integer head = table.items[i].head;
    if (head <= no_head) continue;
    const Integer owner = table.items[head].owner;
    if (owner < 1 || owner > max_owner) return head;
  }
  // list_owners: the owner of a record on a line, 0 to max_owner.
  // GCOVR_EXCL_BR_START: asked only of a run that compute() stopped, which
  // it does for a missing parent or an owner found here
  for (Integer k = 1; k <= table.count; k++) {
    // GCOVR_EXCL_BR_STOP
    const Integer owner = table.items[k].owner;
    if (line_of(run, k) != 0 && (owner < 0 || owner > max_owner)) return k;
  }
  return 0;  // GCOVR_EXCL_LINE: as above
}

// Of the first five lines, in words: "2 9": a head of owner 2 with 9 under
// it.
void add_said_line(Words& words, const KintraExplanation& e, int l) {
  const KintraRun& run = e.run;
  const OwnerLine& line = run.listing.lines[l];
  // The heads of the records on the line: each record stands on the line
  // of its head's owner.
  int heads = 0;
  for (Integer h = 1; h <= run.table.count; h++) {
    if (e.is_head[h] && run.table.items[h].owner == line.owner) heads++;
  }
  const Integer* codes = run.listing.codes + line.first;
  const int code_count = line.end - line.first;
  add(words, "\"");
  add_signed(words, line.owner);
  for (int c = 0; c < code_count; c++) {
    add(words, " ");
    add_signed(words, codes[c]);
  }
  add(words, "\": ");
  // GCOVR_EXCL_BR_START: each line is the owner of a head, which a record
  // names, so it has a head and that record's code
  if (heads > 0) {
    // GCOVR_EXCL_BR_STOP
    add_plural(words, heads, "head");
    add(words, " of owner ");
  } else {
    add(words, "owner ");  // GCOVR_EXCL_LINE: as above
  }
  add_signed(words, line.owner);
  if (code_count > 0) {  // GCOVR_EXCL_BR_LINE: as above
    add(words, " with ");
    add_and_list(words, code_count,
                 [codes](Words& w, int c) { add_signed(w, codes[c]); });
    add(words, heads == 1 ? " under it" : " under them");
  }
}

}  // namespace

void kintra_explain(KintraExplanation& e) {
  attach_read_log(e.run.input, e.log, e.fields, 1 + 3 * max_records);
  read_input(e.run);
  find_parents(e);
  e.stage = ExplainStage::computing;
  compute(e.run);
  for (Integer i = 1; i <= e.run.table.count; i++) {
    const Integer head = e.run.table.items[i].head;
    if (head > no_head) e.is_head[head] = true;
  }
  e.stage = ExplainStage::computed;
}

FaultPlace kintra_fault(const KintraExplanation& e, int code) {
  if (e.stage == ExplainStage::reading) {
    // Reading stops past the number fields only at a count past the table.
    if (code == error_outside_limits) return field_place(e.log.last_field);
    return reading_fault(e.log, code);
  }
  if (e.stage != ExplainStage::computing) return FaultPlace{};
  // link_heads stops at the first record whose parent it misses, leaving
  // its head and those after it 0; every head it sets is 1 or more.
  const LinkTable& table = e.run.table;
  for (Integer i = 2; i <= table.count; i++) {
    if (table.items[i].head == 0) return field_place(parent_field(e, i));
  }
  const int k = owner_outside(e.run);
  return k == 0 ? FaultPlace{}  // GCOVR_EXCL_BR_LINE: as owner_outside
                : field_place(owner_field(e, k));
}

bool kintra_sentence(const KintraExplanation& e, Words& words) {
  const KintraRun& run = e.run;
  const Integer count = run.table.count;
  if (e.stage != ExplainStage::computed) {
    if (count < 1) return false;  // GCOVR_EXCL_BR_LINE: a stop needs a record
    add(words, "The ");
    add_plural(words, count, "record");
    add(words,
        " as kintra read them, each under the record its parent search "
        "found; no heads were given.");
    return true;
  }
  add(words, "kintra read ");
  if (count <= 0) {
    add(words, "a count of ");
    add_signed(words, count);
    add(words, ", so no records");
  } else {
    add_plural(words, count, "record");
  }
  int with_head = 0;
  for (Integer i = 1; i <= count; i++) {
    with_head += run.table.items[i].head > no_head ? 1 : 0;
  }
  add(words, " and gave each a head by following its parent link once: ");
  add_plural(words, with_head, "record");
  add(words, with_head == 1 ? " has one. " : " have one. ");
  const Integer heads = run.head_owners.count;
  if (heads == 0) {
    add(words, "No record has a head, so kintra.val holds the one line 0.");
    return true;
  }
  add_plural(words, heads, "owner");
  add(words, heads == 1 ? " owns" : " own");
  add(words, " heads, so kintra.val begins with ");
  add_number(words, heads);
  add(words, ", then a line for each: ");
  const int lines = run.listing.line_count;
  const int said = lines < 5 ? lines : 5;
  for (int l = 0; l < said; l++) {
    if (l > 0) add(words, "; ");
    add_said_line(words, e, l);
  }
  if (lines > said) {
    add(words, "; and ");
    add_number(words, lines - said);
    add(words, " more lines");
  }
  add(words,
      ". Under each line stand its heads and the records under them, each "
      "record's owner code boxed where the line lists it.");
  return true;
}

// The lines of the file, from the record.
namespace {

// Record i's id field.
const FieldSpan& id_field(const KintraExplanation& e, int i) {
  const int field = 3 * i - 2;
  return e.fields[field];
}

// The records that stand on the listing's lines, by their heads: the
// heads of each line chained in ascending order, and the records of each
// head chained in table order.  0 ends a chain.
struct LineHeads {
  Integer first_head[max_records + 1];    // of line L, from 1
  Integer next_head[max_records + 1];     // the next head of the same line
  Integer first_record[max_records + 1];  // of head H
  Integer next_record[max_records + 1];   // the next record of the same head
  Integer count[max_records + 1];         // of head H: its records on a line
  int line[max_records + 1];              // of head H: that line, 0 for none
  bool given[max_owner + 1];  // scratch: the owners of one head's records
};

// Chains the records on a line by head, and the heads by line; each chain
// is built from its end, so that it runs in ascending order.
void chain_heads(const KintraRun& run, LineHeads& heads) {
  const Integer count = run.table.count;
  for (Integer k = 0; k <= count; k++) {
    heads.first_head[k] = 0;
    heads.first_record[k] = 0;
    heads.count[k] = 0;
    heads.line[k] = 0;
  }
  for (Integer k = count; k >= 1; k--) {
    const int line = line_of(run, k);
    if (line == 0) continue;
    const Integer h = run.table.items[k].head;
    heads.next_record[k] = heads.first_record[h];
    heads.first_record[h] = k;
    heads.count[h] = integer_add(heads.count[h], 1);
    heads.line[h] = line;
  }
  for (Integer h = count; h >= 1; h--) {
    const int line = heads.line[h];
    if (line == 0) continue;
    heads.next_head[h] = heads.first_head[line];
    heads.first_head[line] = h;
  }
}

// The line "head L HEAD COUNT CODE...".
void put_head(TaskOutput& out, const KintraRun& run, LineHeads& heads, int l,
              Integer h) {
  const OwnerLine& line = run.listing.lines[l - 1];
  begin_line(out, "head");
  put(out, l);
  put(out, h);
  put(out, heads.count[h]);
  // Every owner of a record on a line is 0 to max_owner: list_owners
  // stops at any other.
  for (Integer k = heads.first_record[h]; k != 0; k = heads.next_record[k]) {
    heads.given[run.table.items[k].owner] = true;
  }
  for (Integer c = line.first; c < line.end; c++) {
    if (heads.given[run.listing.codes[c]]) put(out, run.listing.codes[c]);
  }
  for (Integer k = heads.first_record[h]; k != 0; k = heads.next_record[k]) {
    heads.given[run.table.items[k].owner] = false;
  }
  end_line(out);
}

LineHeads line_heads;

void put_heads(TaskOutput& out, const KintraRun& run) {
  chain_heads(run, line_heads);
  for (int l = 1; l <= run.listing.line_count; l++) {
    for (Integer h = line_heads.first_head[l]; h != 0;
         h = line_heads.next_head[h]) {
      put_head(out, run, line_heads, l, h);
    }
  }
}

}  // namespace

void kintra_lines(TaskOutput& out, const KintraExplanation& e) {
  const KintraRun& run = e.run;
  const bool computed = e.stage == ExplainStage::computed;
  begin_line(out, "count");
  put(out, run.table.count);
  end_line(out);
  for (Integer i = 1; i <= run.table.count; i++) {
    const LinkRecord& record = run.table.items[i];
    begin_line(out, "record");
    put(out, i);
    put(out, record.id);
    put(out, record.parent_id);
    put(out, record.owner);
    put(out, e.found[i]);
    if (computed) {
      put(out, record.head);
      put(out, line_of(run, i));
    }
    end_line(out);
  }
  put_span(out, "count", 1, e.fields[0].first.offset, e.fields[0].length);
  for (Integer i = 1; i <= run.table.count; i++) {
    const int64_t first = id_field(e, i).first.offset;
    const FieldSpan& owner = owner_field(e, i);
    put_span(out, "record", i, first,
             owner.first.offset + owner.length - first);
  }
  if (!computed) return;
  begin_line(out, "heads");
  put(out, run.head_owners.count);
  end_line(out);
  for (Integer l = 0; l < run.listing.line_count; l++) {
    const OwnerLine& line = run.listing.lines[l];
    begin_line(out, "line");
    put(out, l + 1);
    put(out, line.owner);
    for (Integer c = line.first; c < line.end; c++) {
      put(out, run.listing.codes[c]);
    }
    end_line(out);
  }
  put_heads(out, run);
}
