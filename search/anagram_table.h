// The candidates grouped by their letters, so that a phrase's last word is
// looked up by the letters left instead of tried among every candidate.
#ifndef UNMUDDLE_SEARCH_ANAGRAM_TABLE_H
#define UNMUDDLE_SEARCH_ANAGRAM_TABLE_H

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "search/candidates.h"

namespace search {

// Candidates grouped by their letter-count vector (anagrams of each other),
// found by the vector's hash.
struct AnagramTable {
    // A slot holds its group's hash beside it, so that a miss costs one load.
    struct Slot {
        uint64_t hash;
        uint32_t group;  // group number + 1, or 0 for an empty slot
    };
    std::vector<uint32_t> members;  // candidate numbers, group by group, ascending in each
    std::vector<uint32_t> groupAt;  // first member of each group, and one past the last
    std::vector<Slot> slots;
    uint64_t mask = 0;

    void Build(const Candidates &c);

    // The group with exactly these counts, as [*first, *last), or false.
    bool Find(const Candidates &c, uint64_t hash, const Counts &counts, uint32_t *first,
              uint32_t *last) const
    {
        for (uint64_t at = hash & mask; slots[at].group != 0; at = (at + 1) & mask) {
            if (slots[at].hash != hash)
                continue;
            uint32_t g = slots[at].group - 1;
            if (Same(c.counts[members[groupAt[g]]], counts)) {
                *first = groupAt[g];
                *last = groupAt[g + 1];
                return true;
            }
        }
        return false;
    }
};

}  // namespace search

#endif
