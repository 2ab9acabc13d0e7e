// The letters left that a walk found no phrase in, so that it does not
// walk them again.
#ifndef UNMUDDLE_SEARCH_DEAD_ENDS_H
#define UNMUDDLE_SEARCH_DEAD_ENDS_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "search/letter_counts.h"

#define MEMO_LEAST_WORDS 2    // dead ends are kept for this many words to come or more
#define MEMO_FIRST_SLOTS 256  // and at first
#define MEMO_SLOTS 8192       // dead ends a walk keeps at most, all levels' (a power of two)

namespace search {

// Sets of letters left at a level, each with the earliest candidate from
// which a walk of the words still to come found no phrase in them: from any
// later one it would find none either, as it would try only some of the same
// words. One cache for all levels of a walk, of one entry a slot, made small
// on first use and grown as dead ends come, up to a bound; a newer dead end
// takes the place of an older one.
extern size_t DeadEndSlots;  // test seam: see SetSearchDeadEnds

class DeadEnds {
public:
    bool Holds(const Counts &left, int blanks, int level, uint64_t hash, uint32_t from) const
    {
        if (slots_.empty())
            return false;
        const Counts &slot = slots_[Place(hash, level)];
        return SameSet(slot, Key(left, blanks, level, 0)) && From(slot) <= from;
    }

    void Add(const Counts &left, int blanks, int level, uint64_t hash, uint32_t from)
    {
        if (added_++ >= slots_.size() && slots_.size() < DeadEndSlots)
            Grow();
        Counts &slot = slots_[Place(hash, level)];
        Counts key = Key(left, blanks, level, from);
        if (!SameSet(slot, key) || From(slot) > from)
            slot = key;
    }

private:
    // A slot is the letters left, and in the bytes after the 26 letters the
    // blanks left (plus one, so that an empty slot is no set's), the level
    // and the earliest candidate: 32 bytes in all.
    enum { KEY_BLANKS = SEARCH_ALPHABET, KEY_LEVEL, KEY_FROM };

    static Counts Key(const Counts &left, int blanks, int level, uint32_t from)
    {
        Counts key = left;
        key.n[KEY_BLANKS] = (uint8_t)(blanks + 1);
        key.n[KEY_LEVEL] = (uint8_t)level;
        memcpy(key.n + KEY_FROM, &from, sizeof from);
        return key;
    }

    static uint32_t From(const Counts &key)
    {
        uint32_t from;
        memcpy(&from, key.n + KEY_FROM, sizeof from);
        return from;
    }

    static bool SameSet(const Counts &a, const Counts &b)
    {
        return memcmp(a.n, b.n, KEY_FROM) == 0;
    }

    size_t Place(uint64_t hash, int level) const
    {
        return (hash ^ (uint64_t)level * LETTER_KEYS[0]) & (slots_.size() - 1);
    }

    void Grow();

    std::vector<Counts> slots_;
    size_t added_ = 0;  // since the cache last grew
};

}  // namespace search

#endif
