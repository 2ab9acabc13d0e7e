// Sorting the members of anagram classes.
#include "search/anagram_table.h"

namespace search {

void AnagramTable::Build(const Candidates &c)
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

}  // namespace search
