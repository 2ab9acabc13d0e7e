// The threads of a search: how many it may have, and how each is started.
#ifndef UNMUDDLE_SEARCH_THREADS_H
#define UNMUDDLE_SEARCH_THREADS_H

#include <system_error>
#include <thread>
#include <vector>

#include "search/search.h"

#define RANKED_GROW_MS 50  // a ranked walk this long takes every core

namespace search {

extern SearchFaults Faults;  // test seam: see SetSearchFaults
extern int GrowMs;           // test seam: see SetSearchGrowth

// The cores this process may run on: a program held to one core by
// `taskset` or a container's limit gains nothing from threads.
int Cores();

// Starts a thread for work, or throws std::system_error as the system does
// when it has no thread to give (or the test seam says so).
template <class Work> void StartThread(std::vector<std::thread> *pool, Work work)
{
    if (Faults.threadStarts >= 0 && (int)pool->size() >= Faults.threadStarts)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    pool->emplace_back(work);
}

}  // namespace search

#endif
