#include "search/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "search/search.h"

namespace {

// Work that holds its thread until released, so that every thread started
// is still running when the next starts.
struct Gate {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> ran{0};

    void Wait()
    {
        std::unique_lock<std::mutex> hold(lock);
        opened.wait(hold, [&] { return open; });
        ran++;
    }
    void Open()
    {
        std::lock_guard<std::mutex> hold(lock);
        open = true;
        opened.notify_all();
    }
};

TEST(WorkerPool, RunsEachWorkOnItsOwnThreadAndJoinWaitsForAll)
{
    Gate gate;
    search::WorkerPool pool;
    for (int k = 0; k < 4; k++)
        ASSERT_TRUE(pool.Start([&] { gate.Wait(); }));
    EXPECT_EQ(pool.Size(), 4);
    EXPECT_EQ(gate.ran, 0);
    gate.Open();
    pool.Join();
    EXPECT_EQ(gate.ran, 4);
    EXPECT_EQ(pool.Size(), 0);
}

TEST(WorkerPool, AThreadThatWillNotStartIsRefusedAndTheOthersStillRun)
{
    SearchFaults faults;
    faults.threadStarts = 2;
    SetSearchFaults(faults);
    Gate gate;
    {
        search::WorkerPool pool;
        EXPECT_TRUE(pool.Start([&] { gate.Wait(); }));
        EXPECT_TRUE(pool.Start([&] { gate.Wait(); }));
        EXPECT_FALSE(pool.Start([&] { gate.Wait(); }));
        EXPECT_EQ(pool.Size(), 2);
        gate.Open();
    }  // joined as it goes
    SetSearchFaults(SearchFaults());
    EXPECT_EQ(gate.ran, 2);
}

}  // namespace
