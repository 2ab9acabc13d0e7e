// Tests of the timers on the test clock: one pending tick per timer, no
// ticks made up, replacement by window and id, and the fixed pool.
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// Takes the waiting ticks for hwnd off the queue. The loop ends because taking a tick moves the
// timer's due time one period past the test clock, which stands still meanwhile.
int CountTicks(HWND hwnd)
{
    int n = 0;
    MSG msg;
    while (PeekMessage(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE))
        ++n;
    return n;
}

// The clock member is built before SetUp and destroyed after TearDown, so the window lives wholly
// on test time. TestNow is not reset between tests; each moves it on from where it stands.
class Timers : public ::testing::Test {
protected:
    void SetUp() override { hwnd = CreateHelperWindow(); }
    void TearDown() override { DestroyWindow(hwnd); }
    FakeClock clock;
    HWND hwnd = nullptr;
};

TEST_F(Timers, LateTicksCoalesceIntoOneAndAreNotMadeUp)
{
    ASSERT_EQ(SetTimer(hwnd, 1, 1000, NULL), 1u);
    EXPECT_EQ(CountTicks(hwnd), 0);
    TestNow += 5500;  // five periods late
    EXPECT_EQ(CountTicks(hwnd), 1);
    // With the timer set at T, the late tick was taken at T+5500, so the next is due at T+6500:
    // nothing at T+6499, one tick a millisecond later.
    TestNow += 999;
    EXPECT_EQ(CountTicks(hwnd), 0);
    TestNow += 1;
    EXPECT_EQ(CountTicks(hwnd), 1);
}

TEST_F(Timers, PeekWithoutRemovingLeavesTheTickPending)
{
    SetTimer(hwnd, 1, 1000, NULL);
    TestNow += 1000;
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, hwnd, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(CountTicks(hwnd), 1);
}

TEST_F(Timers, PostedMessagesComeBeforeTheTick)
{
    SetTimer(hwnd, 1, 1000, NULL);
    TestNow += 1000;
    PostMessage(hwnd, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, NULL, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_USER));
    ASSERT_TRUE(GetMessage(&msg, NULL, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
}

TEST_F(Timers, SameWindowAndIdReplacesTheTimer)
{
    SetTimer(hwnd, 1, 1000, NULL);
    // Reuses the slot and moves the due time from T+1000 to T+5000.
    SetTimer(hwnd, 1, 5000, NULL);
    TestNow += 1000;
    EXPECT_EQ(CountTicks(hwnd), 0);
    TestNow += 4000;
    EXPECT_EQ(CountTicks(hwnd), 1);
    EXPECT_TRUE(KillTimer(hwnd, 1));
    EXPECT_FALSE(KillTimer(hwnd, 1));
}

TEST_F(Timers, PoolRunsOutAndFreedTimersCanBeSetAgain)
{
    for (int id = 1; id <= PLATFORM_TIMER_COUNT; ++id)
        ASSERT_NE(SetTimer(hwnd, UINT_PTR(id), 1000, NULL), 0u) << id;
    EXPECT_EQ(SetTimer(hwnd, 100, 1000, NULL), 0u);
    EXPECT_NE(SetTimer(hwnd, 3, 2000, NULL), 0u);  // replacing needs no new timer
    EXPECT_TRUE(KillTimer(hwnd, 5));
    EXPECT_NE(SetTimer(hwnd, 100, 1000, NULL), 0u);
    EXPECT_EQ(SetTimer(hwnd, 101, 1000, NULL), 0u);
    // The pool is full here, so the last SetTimer succeeds only if destroying the window freed its
    // slots.
    DestroyWindow(hwnd);  // a window's timers go with it
    hwnd = CreateHelperWindow();
    EXPECT_NE(SetTimer(hwnd, 1, 1000, NULL), 0u);
}

UINT_PTR CalledId;

VOID CALLBACK OnTimer(HWND, UINT msg, UINT_PTR id, DWORD)
{
    if (msg == WM_TIMER)
        CalledId = id;
}

TEST_F(Timers, DispatchCallsTheTimerProcedure)
{
    // Without a window the id passed is ignored and a new one returned. No window's destruction
    // ends this timer, so the test must kill it by that id.
    UINT_PTR id = SetTimer(NULL, 0, 100, OnTimer);
    ASSERT_NE(id, 0u);
    CalledId = 0;
    TestNow += 100;
    Pump();
    EXPECT_EQ(CalledId, id);
    EXPECT_TRUE(KillTimer(NULL, id));
}

}  // namespace
