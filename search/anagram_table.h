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

    void Build(const Candidates &c)
    {
        size_t n = c.Count();
        members.resize(n);
        std::iota(members.begin(), members.end(), 0u);
        std::sort(members.begin(), members.end(), [&](uint32_t a, uint32_t b) {
            if (c.hash[a] != c.hash[b])
                return c.hash[a] < c.hash[b];
            int order = memcmp(c.counts[a].n, c.counts[b].n, COUNTS_SIZE);
            return order != 0 ? order < 0 : a < b;
        });
        groupAt.clear();
        for (size_t i = 0; i < n; i++) {
            if (i == 0 || !Same(c.counts[members[i]], c.counts[members[i - 1]]))
                groupAt.push_back((uint32_t)i);
        }
        groupAt.push_back((uint32_t)n);
        size_t size = 16;
        while (size < 2 * groupAt.size())
            size *= 2;
        slots.assign(size, Slot{0, 0});
        mask = size - 1;
        for (size_t g = 0; g + 1 < groupAt.size(); g++) {
            uint64_t hash = c.hash[members[groupAt[g]]];
            uint64_t at = hash & mask;
            while (slots[at].group != 0)
                at = (at + 1) & mask;
            slots[at] = Slot{hash, (uint32_t)(g + 1)};
        }
    }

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
