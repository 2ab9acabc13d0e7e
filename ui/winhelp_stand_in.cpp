// A stand-in for winhelp.exe in the window tests on Windows, where Help's
// WinExec really starts a program: it hands its command line and process id
// to the test's ExecRecorder window, named in UNMUDDLE_EXEC_RECORDER, and ends.
#include <windows.h>

#include <stdlib.h>
#include <string.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    (void)hInstance;
    (void)hPrevInstance;
    (void)lpCmdLine;
    (void)nCmdShow;
    // WinExec returns once the program it started waits for input; looking
    // at the queue once counts as that, and frees the test to take the report.
    MSG msg;
    PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE);

    char handle[32];
    if (!GetEnvironmentVariableA("UNMUDDLE_EXEC_RECORDER", handle, sizeof handle))
        return 1;
    HWND recorder = (HWND)(UINT_PTR)strtoull(handle, NULL, 10);
    char *line = GetCommandLineA();
    COPYDATASTRUCT data;
    data.dwData = GetCurrentProcessId();
    data.cbData = (DWORD)strlen(line) + 1;
    data.lpData = line;
    return SendMessage(recorder, WM_COPYDATA, 0, (LPARAM)&data) ? 0 : 1;
}
