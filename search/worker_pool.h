// The threads a search takes besides the caller's, and how many it may
// take.
//
// The contract, for every user of a pool:
// - Start() runs work on a new thread, or returns false when the system has
//   no thread to give (or the test seam says so); the search then goes on
//   with the threads it has, the caller's at least, and gives the same
//   lines.
// - A worker never lets an exception out: one that runs out of memory says
//   so to its user (each user has its own way to take its work back) and
//   returns.
// - Join(), and the destructor, wait for every thread started. A user tells
//   its workers to stop by its own flag first, and declares its pool after
//   everything the workers touch, so that the pool is joined before that is
//   gone.
#ifndef UNMUDDLE_SEARCH_WORKER_POOL_H
#define UNMUDDLE_SEARCH_WORKER_POOL_H

#include <functional>
#include <thread>
#include <vector>

#include "search/search_types.h"

#define RANKED_GROW_MS 50  // a ranked walk this long takes every core

namespace search {

extern SearchFaults Faults;  // test seam: see SetSearchFaults
extern int GrowMs;           // test seam: see SetSearchGrowth

// The cores this process may run on: a program held to one core by
// `taskset` or a container's limit gains nothing from threads.
int Cores();

class WorkerPool {
public:
    WorkerPool() = default;
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;
    ~WorkerPool() { Join(); }

    bool Start(std::function<void()> work);
    void Join();
    int Size() const { return (int)threads_.size(); }

private:
    std::vector<std::thread> threads_;
};

}  // namespace search

#endif
