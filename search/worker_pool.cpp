// The threads of a search, and the cores it may use.
#include "search/worker_pool.h"

#include <algorithm>
#include <system_error>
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

bool WorkerPool::Start(std::function<void()> work)
{
    if (Faults.threadStarts >= 0 && Size() >= Faults.threadStarts)
        return false;
    try {
        threads_.emplace_back(std::move(work));
    } catch (const std::system_error &) {
        return false;  // no thread to give
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

void WorkerPool::Join()
{
    for (std::thread &t : threads_)
        t.join();
    threads_.clear();
}

}  // namespace search
