// Timers: SetTimer, KillTimer and the WM_TIMER messages that
// the queue makes when it is looked at and nothing else is waiting. A timer
// has at most one tick pending and missed ticks are not made up: after a
// tick is taken, the next falls due one period later. The process has a
// fixed pool of PLATFORM_TIMER_COUNT timers.
#include "window_record.h"
#include "platform_testing.h"

#include <QElapsedTimer>

namespace {

struct Timer {
    bool used;
    HWND hwnd;
    UINT_PTR id;
    UINT period;  // ms
    TIMERPROC proc;
    DWORD due;  // Now() at which the next tick falls due
};

const UINT MIN_PERIOD = 10;  // ms; shorter periods are raised to this, as on Windows
const UINT_PTR FIRST_THREAD_TIMER_ID = 0x7FF0;  // ids chosen for timers without a window

Timer Timers[PLATFORM_TIMER_COUNT];
UINT_PTR NextThreadTimerId = FIRST_THREAD_TIMER_ID;
DWORD (*TestClock)(void);

bool Due(const Timer &t, DWORD now)
{
    return DWORD(now - t.due) < 0x80000000u;  // wraps like GetTickCount
}

}  // namespace

void PlatformSetClock(DWORD (*clock)(void))
{
    TestClock = clock;
}

DWORD Now()
{
    if (TestClock)
        return TestClock();
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return DWORD(started.elapsed());
}

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT period, TIMERPROC proc)
{
    if (hwnd && !Live(hwnd))
        return 0;
    if (period < MIN_PERIOD)
        period = MIN_PERIOD;
    Timer *slot = nullptr;
    for (Timer &t : Timers)
        if (t.used && t.hwnd == hwnd && t.id == id && (hwnd || id))
            slot = &t;  // the same window and id: replaced
    if (!slot) {
        for (Timer &t : Timers)
            if (!t.used) {
                slot = &t;
                break;
            }
        if (!slot) {
            SetLastError(ERROR_NO_SYSTEM_RESOURCES);
            return 0;
        }
        if (!hwnd)
            id = NextThreadTimerId++;
    }
    *slot = {true, hwnd, id, period, proc, Now() + period};
    return hwnd ? (id ? id : 1) : id;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id)
{
    for (Timer &t : Timers)
        if (t.used && t.hwnd == hwnd && t.id == id) {
            t.used = false;
            return TRUE;
        }
    return FALSE;
}

void KillWindowTimers(HWND hwnd)
{
    for (Timer &t : Timers)
        if (t.used && t.hwnd == hwnd)
            t.used = false;
}

bool IsTimerProc(LPARAM proc)
{
    for (const Timer &t : Timers)
        if (t.used && t.proc && LPARAM(t.proc) == proc)
            return true;
    return false;
}

bool TakeDueTimer(HWND filter, UINT lo, UINT hi, bool remove, MSG *msg)
{
    if (!((lo == 0 && hi == 0) || (WM_TIMER >= lo && WM_TIMER <= hi)))
        return false;
    DWORD now = Now();
    for (Timer &t : Timers) {
        if (!t.used || !Due(t, now))
            continue;
        if (filter && t.hwnd != filter && !IsDescendant(filter, t.hwnd))
            continue;
        *msg = {};
        msg->hwnd = t.hwnd;
        msg->message = WM_TIMER;
        msg->wParam = t.id;
        msg->lParam = LPARAM(t.proc);
        msg->time = now;
        if (remove)
            t.due = now + t.period;
        return true;
    }
    return false;
}

int MsUntilNextTimer()
{
    DWORD now = Now();
    int best = -1;
    for (const Timer &t : Timers) {
        if (!t.used)
            continue;
        int left = Due(t, now) ? 0 : int(t.due - now);
        if (best < 0 || left < best)
            best = left;
    }
    return best;
}
