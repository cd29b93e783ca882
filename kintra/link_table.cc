#include "kintra/link_table.h"

#include <bit>

namespace {

static_assert(2 * max_records + 1 <= 32767,
              "lo + hi in find_record fits 16 bits");

bool valid_head_owner(Integer owner) {
  return owner >= 1 && owner <= max_owner;
}
bool valid_owner(Integer owner) { return owner >= 0 && owner <= max_owner; }

// Set operations.  Preconditions: 0 <= owner <= max_owner.
bool in_owner_set(const OwnerSet& set, Integer owner) {
  const auto code = static_cast<unsigned>(owner);
  return (set.bits[code / 64] >> (code % 64) & 1) != 0;
}
void add_to_owner_set(OwnerSet& set, Integer owner) {
  const auto code = static_cast<unsigned>(owner);
  set.bits[code / 64] |= uint64_t{1} << (code % 64);
}
void clear_owner_set(OwnerSet& set) {
  for (uint64_t& word : set.bits) word = 0;
}

// The owner of the line that record k stands on, when it stands on one.
Integer line_owner_of(const LinkTable& table, Integer k) {
  return table.items[table.items[k].head].owner;
}

}  // namespace

Integer find_record(const LinkTable& table, Integer key) {
  // 1 <= lo and hi <= count <= max_records: the 16-bit sum lo + hi never
  // wraps and is positive wherever it is halved, so halving rounds down.
  unsigned lo = 1;
  auto hi = static_cast<unsigned>(table.count);
  do {
    const unsigned mid = (lo + hi) / 2;
    const Integer id = table.items[mid].id;
    if (id == key) return static_cast<Integer>(mid);
    if (id < key) {
      lo = mid + 1;
    } else {
      hi = mid - 1;  // mid >= 1, so hi >= 0
    }
  } while (lo <= hi);
  return not_found;
}

bool link_heads(LinkTable& table) {
  table.items[1].head = no_head;
  for (Integer i = 2; i <= table.count; i++) {
    LinkRecord& record = table.items[i];
    const Integer j = find_record(table, record.parent_id);
    if (j == not_found) return false;
    const LinkRecord& parent = table.items[j];
    if (parent.head > no_head) {
      record.head = parent.head;
    } else if (parent.owner == 0 || parent.owner == record.owner) {
      record.head = no_head;
    } else {
      record.head = j;
    }
  }
  return true;
}

bool mark_head_owners(const LinkTable& table, HeadOwners& owners) {
  clear_owner_set(owners.owns);
  owners.count = 0;
  for (Integer i = 1; i <= table.count; i++) {
    const Integer head = table.items[i].head;
    if (head <= no_head) continue;
    const Integer owner = table.items[head].owner;
    if (!valid_head_owner(owner)) return false;
    if (!in_owner_set(owners.owns, owner)) {
      add_to_owner_set(owners.owns, owner);
      owners.count = integer_add(owners.count, 1);
    }
  }
  return true;
}

// The lines are laid out in ascending order of their owners, each with room
// for every record that stands on it; then the listed codes are visited in
// ascending order and each goes to the end of its record's line, so every
// line receives its codes in order and a repeat lands next to its first.
bool list_owners(const LinkTable& table, const HeadOwners& owners,
                 ListingScratch& scratch, OwnerListing& listing) {
  listing.line_count = 0;
  for (int w = 0; w < owner_set_words; w++) {
    for (uint64_t bits = owners.owns.bits[w]; bits != 0; bits &= bits - 1) {
      const auto owner = static_cast<Integer>(w * 64 + std::countr_zero(bits));
      scratch.line_of_owner[owner] = listing.line_count;
      scratch.records_on_line[listing.line_count] = 0;
      listing.lines[listing.line_count] = {owner, 0, 0};
      listing.line_count = integer_add(listing.line_count, 1);
    }
  }

  // Count the records of each line, and chain the listed records by their
  // owner codes.
  clear_owner_set(scratch.listed_codes);
  for (Integer k = 1; k <= table.count; k++) {
    const Integer line_owner = line_owner_of(table, k);
    if (!valid_head_owner(line_owner) ||
        !in_owner_set(owners.owns, line_owner)) {
      continue;
    }
    const Integer code = table.items[k].owner;
    if (!valid_owner(code)) return false;
    Integer& records =
        scratch.records_on_line[scratch.line_of_owner[line_owner]];
    records = integer_add(records, 1);
    if (!in_owner_set(scratch.listed_codes, code)) {
      add_to_owner_set(scratch.listed_codes, code);
      scratch.first_with_code[code] = not_found;
    }
    scratch.next_with_code[k] = scratch.first_with_code[code];
    scratch.first_with_code[code] = k;
  }

  Integer start = 0;  // at most count <= max_records
  for (Integer l = 0; l < listing.line_count; l++) {
    listing.lines[l].first = start;
    listing.lines[l].end = start;
    start = integer_add(start, scratch.records_on_line[l]);
  }

  for (int w = 0; w < owner_set_words; w++) {
    for (uint64_t bits = scratch.listed_codes.bits[w]; bits != 0;
         bits &= bits - 1) {
      const auto code = static_cast<Integer>(w * 64 + std::countr_zero(bits));
      for (Integer k = scratch.first_with_code[code]; k != not_found;
           k = scratch.next_with_code[k]) {
        const Integer l = scratch.line_of_owner[line_owner_of(table, k)];
        OwnerLine& line = listing.lines[l];
        if (code == line.owner) continue;
        if (line.end > line.first && listing.codes[line.end - 1] == code)
          continue;
        listing.codes[line.end] = code;
        line.end = integer_add(line.end, 1);
      }
    }
  }
  return true;
}
