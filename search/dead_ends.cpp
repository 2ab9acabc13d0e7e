// The dead ends' bound, which a test may lower.
#include "search/dead_ends.h"

namespace search {

size_t DeadEndSlots = MEMO_SLOTS;

void DeadEnds::Grow()
{
    std::vector<Counts> old;
    old.swap(slots_);
    Counts empty;
    memset(&empty, 0, sizeof empty);
    slots_.assign(old.empty() ? std::min<size_t>(MEMO_FIRST_SLOTS, DeadEndSlots) : 2 * old.size(),
                  empty);
    for (const Counts &slot : old) {
        if (slot.n[KEY_BLANKS] != 0)
            slots_[Place(HashOf(slot), slot.n[KEY_LEVEL])] = slot;
    }
    added_ = 0;
}

}  // namespace search
