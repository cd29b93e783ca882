/*
 * Runs kintra on small tables of records, each with an id, a parent and an owner, and compares its
 * status, standard output and output file with what each case expects. Listings holds the runs
 * that succeed, and Failures those that must end with 201 and keep the previous output.
 * InputOutputFailures puts the worked example through the shared cases of files that are missing,
 * blocked or full.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/generated_inputs.h"
#include "tests/program_test.h"

namespace {

// Must be a name in the tool list, or check_program fails before it runs a case.
constexpr char kintra[] = "kintra";

const std::string worked_example =
    "8\r\n1 0 0\r\n3 1 2\r\n4 3 9\r\n7 4 2\r\n8 3 2\r\n10 1 4\r\n12 10 6\r\n"
    "15 12 4\r\n";
// Records 4, 7 and 8 lead up to record 3, of owner 2, and bring the codes 9, 2 and 2; an owner's
// own code is left out, so its line is 2 9. Records 12 and 15 lead up to record 10, of owner 4,
// with 6 and 4, which gives 4 6. The first 2 counts the lines.
const std::string worked_listing = "2\r\n2 9\r\n4 6\r\n";

std::string with_lf_line_ends(const std::string& text) {
  std::string lf;
  for (const char ch : text) {
    // In the worked example a CR stands only before an LF, so dropping the CRs leaves plain LF
    // line ends.
    if (ch != '\r') lf += ch;
  }
  return lf;
}

// The expected lines follow from each record's head: none when its parent is the first record,
// otherwise the parent's head, or the parent itself while that has none. Heads are set in table
// order, which shows when a parent comes later: record 2 takes record 4 as its head before 4 has
// got head 3, so code 5 stands under owner 7, not 6.
TEST(KintraProgram, Listings) {
  check_program(
      kintra,
      {
          {"worked example", worked_example, writes(worked_listing)},
          {"empty file", "", writes("0\r\n")},
          {"count 0", "0\r\n1 0 0\r\n2 1 5\r\n", writes("0\r\n")},
          {"count 1: its parent is never looked up", "1\r\n5 99 3\r\n",
           writes("0\r\n")},
          {"negative count: nothing more is read", "-1\r\n1 x 0\r\n",
           writes("0\r\n")},
          {"count keeps its low 16 bits", "65537\r\n1 0 0\r\n",
           writes("0\r\n")},
          {"owner 0 in a list, equal ids, a record its own parent",
           "5\r\n1 0 0\r\n2 1 3\r\n2 2 4\r\n4 2 0\r\n5 4 3\r\n",
           writes("1\r\n4 0 3\r\n")},
          {"record 1 with a non-zero owner lists the records without a head",
           "5\r\n1 0 3\r\n2 1 4\r\n3 1 3\r\n4 3 8\r\n5 1 0\r\n",
           writes("1\r\n3 0 4 8\r\n")},
          {"a parent later in the table",
           "4\r\n1 0 0\r\n2 4 5\r\n3 1 6\r\n4 3 7\r\n",
           writes("2\r\n6 7\r\n7 5\r\n")},
          // 40000 is -25536 and stands first; owner 65539 is 3.
          {"16-bit identifiers and owners",
           "3\r\n40000 0 0\r\n5 -25536 2\r\n7 5 65539\r\n",
           writes("1\r\n2 3\r\n")},
          // Records 3 to 7 all have head 2, of owner 5.
          {"a line's codes ascend and list once",
           "7\r\n1 0 0\r\n2 1 5\r\n3 2 9\r\n4 3 7\r\n5 3 9\r\n6 2 0\r\n"
           "7 2 7\r\n",
           writes("1\r\n5 0 7 9\r\n")},
          // Record 5's head, record 4, has owner 30; record 3's, record 2, 50.
          {"lines ascend by owner",
           "5\r\n1 0 0\r\n2 1 50\r\n3 2 40\r\n4 1 30\r\n5 4 20\r\n",
           writes("2\r\n30 20\r\n50 40\r\n")},
          {"owner codes 1 and 10000 at the ends of the tables",
           "5\r\n1 0 0\r\n2 1 10000\r\n3 2 1\r\n4 1 1\r\n5 4 10000\r\n",
           writes("2\r\n1 10000\r\n10000 1\r\n")},
          // Record 2 has no head and record 1's owner -5 owns none, so neither
          // owner is used as an index.
          {"owners outside the tables where nothing indexes them",
           "4\r\n1 0 -5\r\n2 1 20000\r\n3 1 2\r\n4 3 6\r\n",
           writes("1\r\n2 6\r\n")},
          {"a fourth field is skipped",
           "8\r\n1 0 0\r\n3 1 2 77 78\r\n4 3 9 5\r\n7 4 2\r\n8 3 "
           "2\r\n10 1 4\r\n"
           "12 10 6\r\n15 12 4\r\n",
           writes(worked_listing)},
          {"a two-field line takes the owner from the next, which is "
           "skipped",
           "8\r\n1 0 0\r\n3 1\r\n2 99 99\r\n4 3 9\r\n7 4 2\r\n8 3 "
           "2\r\n10 1 4\r\n"
           "12 10 6\r\n15 12 4\r\n",
           writes(worked_listing)},
          {"lf line ends: every record reads as zeros",
           with_lf_line_ends(worked_example), writes("0\r\n")},
          {"ctrl-z ends the text",
           worked_example + "\x1A"
                            "junk",
           writes(worked_listing)},
          {"1000 records", chain(1000), writes(chain_listing(1000))},
      });
}

// The count is cut to 16 bits before it meets the limit of 1000: 70000 - 65536 = 4464 is refused,
// while 65537 becomes 1 and passes in Listings. An x that is read gives 106, as in
// InputOutputFailures, so 201 for the count of 1001 shows that the count is checked first.
TEST(KintraProgram, Failures) {
  check_program(
      kintra,
      {
          {"1001 records", chain(1001), keeps_previous(201)},
          {"a count above 1000 is refused before the records are read",
           "1001\r\n1 0 x\r\n", keeps_previous(201)},
          {"count 70000 keeps 4464", "70000\r\n", keeps_previous(201)},
          {"a parent that is not in the table", "2\r\n1 0 0\r\n2 5 3\r\n",
           keeps_previous(201)},
          {"a parent missed as the ids do not ascend",
           "3\r\n5 0 0\r\n1 5 2\r\n3 1 4\r\n", keeps_previous(201)},
          // Records 3 and 4 read as 0 0 0 and stand below record 2's id.
          {"a parent missed among records past the end of the file",
           "4\r\n1 0 0\r\n2 1 5\r\n", keeps_previous(201)},
          {"a head owner above 10000", "3\r\n1 0 0\r\n2 1 10001\r\n3 2 5\r\n",
           keeps_previous(201)},
          {"a negative head owner", "3\r\n1 0 0\r\n2 1 -4\r\n3 2 5\r\n",
           keeps_previous(201)},
          {"a head owner of 65535 is -1",
           "3\r\n1 0 0\r\n2 1 65535\r\n3 2 5\r\n", keeps_previous(201)},
          {"a listed owner above 10000", "3\r\n1 0 0\r\n2 1 5\r\n3 2 10001\r\n",
           keeps_previous(201)},
          {"a negative listed owner", "3\r\n1 0 0\r\n2 1 5\r\n3 2 -1\r\n",
           keeps_previous(201)},
          // Record 2 has no head; it stands on the line of record 1's owner 3,
          // who owns record 3 as a head.
          {"a record without a head listed through record 1",
           "4\r\n1 0 3\r\n2 1 20000\r\n3 1 3\r\n4 3 8\r\n",
           keeps_previous(201)},
      });
}

TEST(KintraProgram, InputOutputFailures) {
  // The x stands in the last record, so the run fails after a good count and a good record, and
  // the previous output must still be intact.
  check_program(kintra, io_failure_cases(worked_example, worked_listing,
                                         "2\r\n1 0 0\r\n2 1 x\r\n", 106));
}

}  // namespace
