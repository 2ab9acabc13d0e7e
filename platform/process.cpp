// The process and its thread: GetCurrentProcessId and GetCurrentThreadId,
// the Linux ids under the Windows names.
#include <windows.h>

#include <unistd.h>

DWORD WINAPI GetCurrentThreadId(void)
{
    return DWORD(gettid());
}

DWORD WINAPI GetCurrentProcessId(void)
{
    return DWORD(getpid());
}
