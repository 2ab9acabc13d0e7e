// Steps that the Solve and Start Practice commands both take: the two buttons
// disabled and enabled together, the answer lists emptied, the clock's
// counters zeroed, and the stop-sign box that reports a failure.
#include "unmuddle.h"
#include "globals.h"

void EnableCommandButtons(HWND hwnd, BOOL enable)
{
    EnableWindow(GetDlgItem(hwnd, IDC_START_PRACTICE), enable);
    EnableWindow(GetDlgItem(hwnd, IDC_SOLVE), enable);
}

void ClearAnswerLists(HWND hwnd)
{
    for (int k = 0; k < WORD_FIELDS; k++)
        SendMessage(GetDlgItem(hwnd, IDC_ANSWERS1 + k), LB_RESETCONTENT, 0, 0);
}

void ZeroElapsedCounters(void)
{
    ElapsedHours = 0;
    ElapsedMinutes = 0;
    ElapsedSeconds = 0;
}

void ShowFailure(HWND owner, const char *text)
{
    MessageBox(owner, text, APP_TITLE, MB_OK | MB_ICONHAND);
}
