// The elapsed-time clock: counts the timer's ticks, and shows them while a
// practice is being timed.
#include <stdio.h>

#include "unmuddle.h"
#include "globals.h"

// Advances the elapsed time by one second per tick even when no practice runs, and writes it to
// the window only while PracticeRunning is nonzero.
static int FormatCounter(char *text, int32_t value)
{
    return sprintf(text, value < 10 ? "0%d" : "%d", (int)value);
}

void FormatElapsedTime(char *text, int32_t hours, int32_t minutes, int32_t seconds)
{
    // n follows the characters written, so wide hours push the rest along: 100, 0, 9 gives
    // "100:00:09".
    int n = FormatCounter(text, hours);
    text[n++] = ':';
    n += FormatCounter(text + n, minutes);
    text[n++] = ':';
    FormatCounter(text + n, seconds);
}

void ClockTick(HWND hwnd)
{
    char text[ELAPSED_TEXT_SIZE];

    ElapsedSeconds++;
    if (ElapsedSeconds > 59) {
        ElapsedMinutes++;
        ElapsedSeconds = 0;
    }
    if (ElapsedMinutes > 59) {
        ElapsedMinutes = 0;
        ElapsedHours++;
    }
    FormatElapsedTime(text, ElapsedHours, ElapsedMinutes, ElapsedSeconds);
    if (PracticeRunning)
        SetDlgItemText(hwnd, IDC_ELAPSED, text);
}
