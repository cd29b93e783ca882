/*
 * Runs the search and the three passes on tables with known results, then on random tables against
 * a slow second listing. The cases for find_record and link_heads stand as data, built into a
 * LinkTable by table_of. The random test runs link_heads, mark_head_owners and list_owners in that
 * order, as each needs what the one before left. Its expected listing starts from the heads that
 * link_heads set, so it checks the last two passes, while the heads themselves are checked by the
 * fixed cases.
 */
#include "kintra/link_table.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct Fields {
  Integer id, parent_id, owner;
};

// Shifts the records up by one, since items[0] is unused. Every head starts at 0, which the passes
// read as not yet set. At most max_records records fit.
LinkTable table_of(const std::vector<Fields>& records) {
  LinkTable table{};
  table.count = static_cast<Integer>(records.size());
  for (size_t i = 0; i < records.size(); i++) {
    table.items[i + 1] = {records[i].id, records[i].parent_id, records[i].owner,
                          0};
  }
  return table;
}

std::vector<Integer> heads_of(const LinkTable& table) {
  std::vector<Integer> heads;
  for (Integer i = 1; i <= table.count; i++)
    heads.push_back(table.items[i].head);
  return heads;
}

// The ids 1 3 4 7 8 10 12 15 are those of the worked example.
TEST(LinkTable, FindRecord) {
  static const struct {
    const char* name;
    std::vector<Integer> ids;
    Integer key;
    Integer index;
  } cases[] = {
      {"first record, probes 4 2 1", {1, 3, 4, 7, 8, 10, 12, 15}, 1, 1},
      {"probes 4 2 3", {1, 3, 4, 7, 8, 10, 12, 15}, 4, 3},
      {"probes 4 6 7", {1, 3, 4, 7, 8, 10, 12, 15}, 12, 7},
      {"last record", {1, 3, 4, 7, 8, 10, 12, 15}, 15, 8},
      {"absent between ids", {1, 3, 4, 7, 8, 10, 12, 15}, 5, not_found},
      {"absent below all", {1, 3, 4, 7, 8, 10, 12, 15}, 0, not_found},
      {"absent above all", {1, 3, 4, 7, 8, 10, 12, 15}, 16, not_found},
      {"one record", {9}, 9, 1},
      {"two records, the midpoint rounds down", {4, 6}, 6, 2},
      {"equal ids: the first probe wins", {1, 2, 2, 4, 5}, 2, 3},
      {"all ids equal", {7, 7, 7, 7}, 7, 2},
      {"equal ids met on the way down", {1, 3, 3, 5, 8, 9, 9}, 3, 2},
      {"negative ids order first", {-25536, -1, 0, 5}, -25536, 1},
      {"ids out of order are missed", {5, 1, 3}, 5, not_found},
  };
  // Key 12 among the eight ids: bounds 1 and 8 probe 4 (id 7), bounds 5 and 8 probe 6 (id 10),
  // bounds 7 and 8 probe 7, a hit. With ids 1 2 2 4 5 the first probe is 3, so key 2 gives 3 and
  // not 2.
  for (const auto& c : cases) {
    std::vector<Fields> records;
    for (const Integer id : c.ids) records.push_back({id, 0, 0});
    const LinkTable table = table_of(records);
    EXPECT_EQ(find_record(table, c.key), c.index) << c.name;
  }
}

// In the worked example record 3 takes record 2 as head, as owners 9 and 2 differ; record 4
// inherits that head though its own owner is 2; record 5 shares its parent's owner and gets none.
// In the case of a later parent, record 2 keeps head 4 even after record 4 gets head 3.
TEST(LinkTable, Heads) {
  static const struct {
    const char* name;
    std::vector<Fields> records;
    std::vector<Integer> heads;
  } cases[] = {
      {"worked example",
       {{1, 0, 0},
        {3, 1, 2},
        {4, 3, 9},
        {7, 4, 2},
        {8, 3, 2},
        {10, 1, 4},
        {12, 10, 6},
        {15, 12, 4}},
       {1, 1, 2, 2, 1, 1, 6, 6}},
      {"equal ids, a record its own parent",
       {{1, 0, 0}, {2, 1, 3}, {2, 2, 4}, {4, 2, 0}, {5, 4, 3}},
       {1, 1, 1, 3, 3}},
      {"record 1 with a non-zero owner is no head",
       {{1, 0, 3}, {2, 1, 4}, {3, 1, 3}, {4, 3, 8}, {5, 1, 0}},
       {1, 1, 1, 3, 1}},
      {"a parent later in the table still has head 0",
       {{1, 0, 0}, {2, 4, 5}, {3, 1, 6}, {4, 3, 7}},
       {1, 4, 1, 3}},
      {"record 1 alone", {{1, 77, 5}}, {1}},
  };
  for (const auto& c : cases) {
    LinkTable table = table_of(c.records);
    ASSERT_TRUE(link_heads(table)) << c.name;
    EXPECT_EQ(heads_of(table), c.heads) << c.name;
  }
}

TEST(LinkTable, RecordOneHasNoHeadWhateverTheCount) {
  for (const Integer count : {Integer{0}, Integer{-5}}) {
    LinkTable table{};
    table.count = count;
    ASSERT_TRUE(link_heads(table));
    EXPECT_EQ(table.items[1].head, no_head) << count;
  }
}

TEST(LinkTable, MissedParentStopsTheHeadPass) {
  // Parent 6 of record 3 matches no id. Record 4 would get head 2 if the pass went on, so a head
  // of 0 shows that it stopped.
  LinkTable table = table_of({{1, 0, 0}, {2, 1, 5}, {3, 6, 5}, {4, 2, 7}});
  EXPECT_FALSE(link_heads(table));
  EXPECT_EQ(table.items[4].head, 0);  // never reached
}

// One table after a longer one, as in one process: the records behind the
// second table's count are still the first's, and a parent found only among
// them is missed.
TEST(LinkTable, MissedParentBehindTheCountOfAnEarlierTable) {
  static LinkTable table;
  table.count = 5;
  const Integer first_ids[] = {-3, -2, -1, 0, 7};
  for (Integer i = 1; i <= 5; i++)
    table.items[i] = {first_ids[i - 1], -3, 2, 0};
  ASSERT_TRUE(link_heads(table));
  // Parent 0 is still the id of items[4], behind the new count of 2. A search that ran past the
  // count could find it.
  table.count = 2;
  table.items[1] = {1, 0, 0, 0};
  table.items[2] = {2, 0, 5, 0};
  EXPECT_FALSE(link_heads(table));
}

struct Line {
  Integer owner;
  std::vector<Integer> codes;
  bool operator==(const Line&) const = default;
};

// Lets a failed comparison print its lines readably; it must share a namespace with Line for the
// test library to find it.
std::ostream& operator<<(std::ostream& os, const Line& line) {
  os << line.owner << ':';
  for (const Integer code : line.codes) os << ' ' << code;
  return os;
}

// The head-owner count and the listing, step by step over the full owner
// tables, once for every owner of a head.  Every record is tested against
// the owner of its head, a record without a head against record 1's owner.
std::vector<Line> listing_by_owner_scan(const LinkTable& t,
                                        int& head_owner_count) {
  static bool head_owners[10001];
  static bool listed_owners[10001];
  for (bool& owns : head_owners) owns = false;
  for (int i = 1; i <= t.count; i++) {
    if (t.items[i].head > 1) head_owners[t.items[t.items[i].head].owner] = true;
  }
  head_owner_count = 0;
  for (int u = 1; u <= 10000; u++) head_owner_count += head_owners[u] ? 1 : 0;
  std::vector<Line> lines;
  for (int u = 1; u <= 10000; u++) {
    if (!head_owners[u]) continue;
    for (bool& listed : listed_owners) listed = false;
    for (int k = 1; k <= t.count; k++) {
      if (t.items[t.items[k].head].owner == u)
        listed_owners[t.items[k].owner] = true;
    }
    Line line{static_cast<Integer>(u), {}};
    // Starts at 0, unlike the loops over head owners: the neutral owner can be listed on a line
    // but never has one.
    for (int v = 0; v <= 10000; v++) {
      if (listed_owners[v] && v != u)
        line.codes.push_back(static_cast<Integer>(v));
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<Line> lines_of(const OwnerListing& listing) {
  std::vector<Line> lines;
  for (int l = 0; l < listing.line_count; l++) {
    const OwnerLine& line = listing.lines[l];
    lines.push_back(
        {line.owner, std::vector<Integer>(listing.codes + line.first,
                                          listing.codes + line.end)});
  }
  return lines;
}

// Random tables within the limits: ascending ids with repeats, each parent
// the id of any record of the table (itself, or one further down, included)
// and owners from small ranges, with 0 among them, so that heads and lists
// collide; a few tables of 1000 records with owners up to 10000.
TEST(LinkTable, ListingEqualsTheScanOverAllOwners) {
  // A fixed seed, so a round number in a failure message leads back to the same table with the
  // same library.
  std::mt19937 random(5150);
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  // Kept over all rounds without clearing, so small tables run on what a table of 1000 records
  // left behind.
  static LinkTable table;
  static HeadOwners owners;
  static ListingScratch scratch;
  static OwnerListing listing;
  for (int round = 0; round < 3000; round++) {
    const bool large = round % 250 == 0;
    const int count = large ? max_records : pick(1, 14);
    const int owner_range = large ? pick(0, 1) * 9000 + 1000 : pick(1, 5);
    int id = pick(-40, 40);
    table.count = static_cast<Integer>(count);
    for (int i = 1; i <= count; i++) {
      // Steps of 0 to 2 keep the ids ascending, as the binary search needs, and at most 40 + 2000,
      // well within 16 bits.
      id += pick(0, 2);
      table.items[i] = {static_cast<Integer>(id), 0,
                        static_cast<Integer>(pick(0, owner_range)), 0};
    }
    // A second loop, because a parent may stand later in the table and its id must be set first.
    // Every parent is thus found and link_heads cannot miss.
    for (int i = 1; i <= count; i++) {
      table.items[i].parent_id = table.items[pick(1, count)].id;
    }
    ASSERT_TRUE(link_heads(table)) << "round " << round;
    ASSERT_TRUE(mark_head_owners(table, owners)) << "round " << round;
    ASSERT_TRUE(list_owners(table, owners, scratch, listing))
        << "round " << round;
    int expected_count = 0;
    const std::vector<Line> expected =
        listing_by_owner_scan(table, expected_count);
    ASSERT_EQ(owners.count, expected_count) << "round " << round;
    ASSERT_EQ(lines_of(listing), expected) << "round " << round;
  }
}

}  // namespace
