// The dead ends' bound, which a test may lower.
#include "search/dead_ends.h"

namespace search {

size_t DeadEndSlots = MEMO_SLOTS;

}  // namespace search
