// The record table of kintra and the owner listing computed from it.
//
// Each record names its parent by identifier.  Following that link one step,
// a record takes over its parent's head when the parent has one; otherwise
// the parent becomes its head when the parent's owner is neither the neutral
// owner 0 nor the record's own owner; otherwise it has no head.  The listing
// names every owner of a head and, for each, the owner codes of the records
// under its heads.  Identifiers and owner codes are 16-bit Integers compared
// as signed values.  The passes report input beyond the tables' limits by
// returning false, so the caller can stop before it writes; none does I/O.

#ifndef KINTRA_LINK_TABLE_H_
#define KINTRA_LINK_TABLE_H_

#include "taskio/types.h"

constexpr Integer max_records = 1000;  // capacity of LinkTable::items
constexpr Integer max_owner = 10000;   // largest owner code the tables index
constexpr Integer no_head = 1;         // head of a record without one: record 1
constexpr Integer not_found = 0;       // what find_record returns for a miss

struct LinkRecord {
  Integer id;
  Integer parent_id;  // never looked up for record 1
  Integer owner;      // 0 is the neutral owner
  Integer head;       // index of the head in items, no_head, or 0 until set
};

struct LinkTable {
  Integer count;  // as read: 0 or less means no records; at most max_records
  LinkRecord items[max_records + 1];  // records 1 to count; items[0] unused
};

// True when a table of `count` records fits in LinkTable::items.
constexpr bool count_fits(Integer count) { return count <= max_records; }

// A set of owner codes 0 to max_owner, one bit each, so that the members
// can be visited in ascending order one word at a time.
constexpr int owner_set_words = max_owner / 64 + 1;
struct OwnerSet {
  uint64_t bits[owner_set_words];
};

// The owner codes that own at least one head.
struct HeadOwners {
  Integer count;  // members of owns, 0 to max_records
  OwnerSet owns;  // codes 1 to max_owner only
};

// One line of the listing: its owner and, in codes[first] to codes[end - 1],
// the other owner codes under its heads, ascending and without repeats.
struct OwnerLine {
  Integer owner;
  Integer first;
  Integer end;
};

// The lines of the listing in ascending order of their owners.  Each line
// has room in codes for every record that stands on it, so codes between
// one line's end and the next line's first are unused.
struct OwnerListing {
  Integer line_count;
  OwnerLine lines[max_records];
  Integer codes[max_records];
};

// The working tables of list_owners, kept by its caller.  Each entry that a
// call reads it has written before, so they need no clearing between calls.
struct ListingScratch {
  Integer line_of_owner[max_owner + 1];     // a head owner's index in lines
  Integer records_on_line[max_records];     // how many records stand on a line
  Integer first_with_code[max_owner + 1];   // a listed code's first record
  Integer next_with_code[max_records + 1];  // the next record of that code
  OwnerSet listed_codes;                    // the codes of the listed records
};

// Binary search over items 1 to count for `key`, halving the 16-bit sum of
// the bounds; the first record with that id that a probe meets wins among
// equal ids.  Returns its index, or not_found.
// Preconditions: 1 <= count <= max_records.
Integer find_record(const LinkTable& table, Integer key);

// Gives record 1 no_head whatever count is, then sets the heads of records 2
// to count in file order, each from its parent's head as it stands at that
// moment (0 for a parent later in the table, which counts as none).  Returns
// false, leaving the later heads as they were, at the first record whose
// parent_id find_record misses.  Preconditions: count <= max_records.
bool link_heads(LinkTable& table);

// Rebuilds `owners` from the owners of the heads of records 1 to count.
// Returns false when some head's owner lies outside 1 to max_owner.
// Preconditions: link_heads succeeded.
bool mark_head_owners(const LinkTable& table, HeadOwners& owners);

// Builds the listing: a record stands on the line of the owner of its head
// (of record 1 for a record without a head) when that owner owns a head; its
// own owner code is then listed there unless it is the line's owner.  Takes
// time in proportion to count and to the words of an OwnerSet.  Returns
// false when a record that stands on a line has an owner outside 0 to
// max_owner.
// Preconditions: mark_head_owners succeeded on `table` and `owners`.
bool list_owners(const LinkTable& table, const HeadOwners& owners,
                 ListingScratch& scratch, OwnerListing& listing);

#endif  // KINTRA_LINK_TABLE_H_
