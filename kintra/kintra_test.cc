/*
 * Runs whole input texts through kintra and compares what it leaves behind with a stated outcome.
 * The cases fall into three groups: texts that end in a listing, texts that stop with 201 and
 * leave the previous output in place, and failures of the input and output themselves. The first
 * and last groups share one worked example and its listing, so a change to either string moves
 * both. Lines end in CR LF throughout, because the reading depends on it, as the case with bare LF
 * ends shows.
 */
#include <gtest/gtest.h>

#include <string>

#include "kintra/test_inputs.h"
#include "tests/program_test.h"

namespace {

constexpr char kintra[] = "kintra";

// Records 3 and 4 get record 2 (owner 2) as head, record 4 by taking over record 3's. Record 5
// gets none, as its parent's owner 2 is also its own. Records 7 and 8 get record 6 (owner 4). The
// count must stay one digit followed by CR LF: a case below cuts it off with substr(3).
const std::string worked_example =
    "8\r\n1 0 0\r\n3 1 2\r\n4 3 9\r\n7 4 2\r\n8 3 2\r\n10 1 4\r\n12 10 6\r\n"
    "15 12 4\r\n";
// Heads 2 and 6 have owners 2 and 4, hence the count 2. Records 4 and 8 add nothing to their
// lines, since their owner is the line's own.
const std::string worked_listing = "2\r\n2 9\r\n4 6\r\n";

// Drops each CR, which in the worked example stands only before LF. The records then read as 0 0
// 0: parent 0 is found at the first probe, its owner is 0, so no record gets a head and the count
// is 0.
std::string with_lf_line_ends(const std::string& text) {
  std::string lf;
  for (const char ch : text) {
    if (ch != '\r') lf += ch;
  }
  return lf;
}

// Expected listings follow from the exact probes of find_record. In the case with equal ids,
// parent 2 is met first at index (1 + 5) / 2 = 3, so record 3 finds itself and record 4 takes it,
// not record 2, as head. A head of 1 counts as none, yet such records still join the line of
// record 1's owner when that owner has a real head elsewhere.
TEST(KintraProgram, Listings) {
  const std::vector<ProgramCase> cases = {
      {.name = "worked example",
       .input = worked_example,
       .outcome = writes(worked_listing)},
      {.name = "empty file", .input = "", .outcome = writes("0\r\n")},
      {.name = "count 0",
       .input = "0\r\n1 0 0\r\n2 1 5\r\n",
       .outcome = writes("0\r\n")},
      {.name = "count 1: its parent is never looked up",
       .input = "1\r\n5 99 3\r\n",
       .outcome = writes("0\r\n")},
      {.name = "negative count: nothing more is read",
       .input = "-1\r\n1 x 0\r\n",
       .outcome = writes("0\r\n")},
      {.name = "count keeps its low 16 bits",
       .input = "65537\r\n1 0 0\r\n",
       .outcome = writes("0\r\n")},
      {.name = "owner 0 in a list, equal ids, a record its own parent",
       .input = "5\r\n1 0 0\r\n2 1 3\r\n2 2 4\r\n4 2 0\r\n5 4 3\r\n",
       .outcome = writes("1\r\n4 0 3\r\n")},
      {.name =
           "record 1 with a non-zero owner lists the records without a head",
       .input = "5\r\n1 0 3\r\n2 1 4\r\n3 1 3\r\n4 3 8\r\n5 1 0\r\n",
       .outcome = writes("1\r\n3 0 4 8\r\n")},
      {.name = "a parent later in the table",
       .input = "4\r\n1 0 0\r\n2 4 5\r\n3 1 6\r\n4 3 7\r\n",
       .outcome = writes("2\r\n6 7\r\n7 5\r\n")},
      // 40000 is -25536 and stands first; owner 65539 is 3.
      {.name = "16-bit identifiers and owners",
       .input = "3\r\n40000 0 0\r\n5 -25536 2\r\n7 5 65539\r\n",
       .outcome = writes("1\r\n2 3\r\n")},
      // Records 3 to 7 all have head 2, of owner 5.
      {.name = "a line's codes ascend and list once",
       .input = "7\r\n1 0 0\r\n2 1 5\r\n3 2 9\r\n4 3 7\r\n5 3 9\r\n6 2 0\r\n"
                "7 2 7\r\n",
       .outcome = writes("1\r\n5 0 7 9\r\n")},
      // Record 5's head, record 4, has owner 30; record 3's, record 2, 50.
      {.name = "lines ascend by owner",
       .input = "5\r\n1 0 0\r\n2 1 50\r\n3 2 40\r\n4 1 30\r\n5 4 20\r\n",
       .outcome = writes("2\r\n30 20\r\n50 40\r\n")},
      {.name = "owner codes 1 and 10000 at the ends of the tables",
       .input = "5\r\n1 0 0\r\n2 1 10000\r\n3 2 1\r\n4 1 1\r\n5 4 10000\r\n",
       .outcome = writes("2\r\n1 10000\r\n10000 1\r\n")},
      // Record 2 has no head and record 1's owner -5 owns none, so neither
      // owner is used as an index.
      {.name = "owners outside the tables where nothing indexes them",
       .input = "4\r\n1 0 -5\r\n2 1 20000\r\n3 1 2\r\n4 3 6\r\n",
       .outcome = writes("1\r\n2 6\r\n")},
      {.name = "the rest of the count's line is skipped",
       .input = "8 records\r\n" + worked_example.substr(3),
       .outcome = writes(worked_listing)},
      {.name = "a fourth field is skipped",
       .input = "8\r\n1 0 0\r\n3 1 2 77 78\r\n4 3 9 5\r\n7 4 2\r\n8 3 "
                "2\r\n10 1 4\r\n"
                "12 10 6\r\n15 12 4\r\n",
       .outcome = writes(worked_listing)},
      {.name = "a two-field line takes the owner from the next, which is "
               "skipped",
       .input = "8\r\n1 0 0\r\n3 1\r\n2 99 99\r\n4 3 9\r\n7 4 2\r\n8 3 "
                "2\r\n10 1 4\r\n"
                "12 10 6\r\n15 12 4\r\n",
       .outcome = writes(worked_listing)},
      {.name = "lf line ends: every record reads as zeros",
       .input = with_lf_line_ends(worked_example),
       .outcome = writes("0\r\n")},
      {.name = "ctrl-z ends the text",
       .input = worked_example + "\x1A"
                                 "junk",
       .outcome = writes(worked_listing)},
      {.name = "1000 records",
       .input = chain(1000),
       .outcome = writes(chain_listing(1000))},
  };
  check_program(kintra, cases);
}

// A stop in read_input or compute comes before write_output opens kintra.val, so the earlier file
// stays. The x after count 1001 would give 106 if it were read, so 201 shows that the count is
// checked first. With ids 5, 1, 3 the search for 5 probes records 2 and 3, moves up each time and
// misses record 1.
TEST(KintraProgram, Failures) {
  const std::vector<ProgramCase> cases = {
      {.name = "1001 records",
       .input = chain(1001),
       .outcome = keeps_previous(201)},
      {.name = "a count above 1000 is refused before the records are read",
       .input = "1001\r\n1 0 x\r\n",
       .outcome = keeps_previous(201)},
      {.name = "count 70000 keeps 4464",
       .input = "70000\r\n",
       .outcome = keeps_previous(201)},
      {.name = "a parent that is not in the table",
       .input = "2\r\n1 0 0\r\n2 5 3\r\n",
       .outcome = keeps_previous(201)},
      {.name = "a parent missed as the ids do not ascend",
       .input = "3\r\n5 0 0\r\n1 5 2\r\n3 1 4\r\n",
       .outcome = keeps_previous(201)},
      // Records 3 and 4 read as 0 0 0 and stand below record 2's id.
      {.name = "a parent missed among records past the end of the file",
       .input = "4\r\n1 0 0\r\n2 1 5\r\n",
       .outcome = keeps_previous(201)},
      {.name = "a head owner above 10000",
       .input = "3\r\n1 0 0\r\n2 1 10001\r\n3 2 5\r\n",
       .outcome = keeps_previous(201)},
      {.name = "a negative head owner",
       .input = "3\r\n1 0 0\r\n2 1 -4\r\n3 2 5\r\n",
       .outcome = keeps_previous(201)},
      {.name = "a head owner of 65535 is -1",
       .input = "3\r\n1 0 0\r\n2 1 65535\r\n3 2 5\r\n",
       .outcome = keeps_previous(201)},
      {.name = "a listed owner above 10000",
       .input = "3\r\n1 0 0\r\n2 1 5\r\n3 2 10001\r\n",
       .outcome = keeps_previous(201)},
      {.name = "a negative listed owner",
       .input = "3\r\n1 0 0\r\n2 1 5\r\n3 2 -1\r\n",
       .outcome = keeps_previous(201)},
      // Record 2 has no head; it stands on the line of record 1's owner 3,
      // who owns record 3 as a head.
      {.name = "a record without a head listed through record 1",
       .input = "4\r\n1 0 3\r\n2 1 20000\r\n3 1 3\r\n4 3 8\r\n",
       .outcome = keeps_previous(201)},
  };
  check_program(kintra, cases);
}

// The x stands where record 2's owner is read, so that input stops with 106 before compute starts.
TEST(KintraProgram, InputOutputFailures) {
  check_program(kintra, io_failure_cases(worked_example, worked_listing,
                                         "2\r\n1 0 0\r\n2 1 x\r\n", 106));
}

}  // namespace
