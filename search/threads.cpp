// The cores a search may use.
#include "search/threads.h"

#include <algorithm>
#if defined(__linux__)
#include <sched.h>
#endif

namespace search {

SearchFaults Faults;
int GrowMs = RANKED_GROW_MS;

int Cores()
{
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, (int)std::thread::hardware_concurrency());
}

}  // namespace search
