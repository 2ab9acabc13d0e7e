// Telling the caller and the user that something failed: GetLastError,
// SetLastError and MessageBeep. Leaves out per-thread error codes (the
// program has one thread) and the sound types (every beep is the same).
#include "window_record.h"

#include <QApplication>

static DWORD LastError;

DWORD WINAPI GetLastError(void)
{
    return LastError;
}

VOID WINAPI SetLastError(DWORD code)
{
    LastError = code;
}

BOOL WINAPI MessageBeep(UINT)
{
    EnsureQt();
    QApplication::beep();
    return TRUE;
}
