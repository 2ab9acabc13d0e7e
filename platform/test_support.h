// Shared by the layer's tests: a clock the tests move, the main dialog with
// a class procedure that logs what it gets, a hidden helper window whose
// procedure a test fills in, and ways to pump messages and press keys. All
// but the clock is plain Windows API, for the tests that also run against
// Windows itself.
#ifndef UNMUDDLE_PLATFORM_TEST_SUPPORT_H
#define UNMUDDLE_PLATFORM_TEST_SUPPORT_H

#include <windows.h>

#include <functional>
#include <vector>

#ifndef _WIN32
#include "platform_testing.h"

inline DWORD TestNow = 1000;  // ms, moved by the tests

inline DWORD TestClock(void)
{
    return TestNow;
}

// Puts the layer on the test clock for one test.
struct FakeClock {
    FakeClock() { PlatformSetClock(TestClock); }
    ~FakeClock() { PlatformSetClock(nullptr); }
};
#endif

struct MainLog {
    std::vector<UINT> messages;
    std::vector<WPARAM> commands;
    std::vector<WPARAM> sysCommands;
    int ticks = 0;
    int setFocus = 0;
};

inline MainLog Log;
inline std::function<bool(HWND, UINT, WPARAM, LPARAM)> MainHook;  // true: handled
inline std::function<void(HWND, UINT, WPARAM, LPARAM)> HelperHook;

// Behaves as the program's main window procedure does where the layer is concerned.
inline LRESULT CALLBACK TestMainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Log.messages.push_back(msg);
    if (MainHook && MainHook(hwnd, msg, wParam, lParam))
        return 0;
    switch (msg) {
    case WM_SETFOCUS:
        ++Log.setFocus;
        if (HWND first = GetDlgItem(hwnd, 24))
            SetFocus(first);
        return 0;
    case WM_TIMER: ++Log.ticks; return 0;
    case WM_COMMAND: Log.commands.push_back(wParam); return 0;
    case WM_SYSCOMMAND: Log.sysCommands.push_back(wParam); break;
    case WM_NEXTDLGCTL: return DefDlgProc(hwnd, msg, wParam, lParam);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

inline LRESULT CALLBACK TestHelperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg >= WM_USER && HelperHook) {
        HelperHook(hwnd, msg, wParam, lParam);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

inline void RegisterTestClass(const char *name, WNDPROC proc, int extra)
{
    WNDCLASS wc;
    if (GetClassInfo(GetModuleHandle(NULL), name, &wc))
        return;
    wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra;
    wc.hInstance = GetModuleHandle(NULL);
    wc.hIcon = LoadIcon(wc.hInstance, "unmuddle");
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

// The main dialog from its template, hidden, as WinMain makes it.
inline HWND CreateMainDialog()
{
    RegisterTestClass("unmuddle", TestMainProc, DLGWINDOWEXTRA);
    Log = MainLog();
    MainHook = nullptr;
    return CreateDialog(GetModuleHandle(NULL), "unmuddle", NULL, NULL);
}

inline HWND CreateHelperWindow()
{
    RegisterTestClass("TestHelper", TestHelperProc, 0);
    HelperHook = nullptr;
    return CreateWindow("TestHelper", "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL,
                        GetModuleHandle(NULL), NULL);
}

// Hands every waiting message on, through IsDialogMessage when a dialog is given.
inline void Pump(HWND dialog = NULL)
{
    MSG msg;
    while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (dialog && IsDialogMessage(dialog, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Queues a key press and release for the window with the focus.
inline void PressKey(int vk)
{
    HWND focus = GetFocus();
    PostMessage(focus, WM_KEYDOWN, WPARAM(vk), 1);
    PostMessage(focus, WM_KEYUP, WPARAM(vk), LPARAM(0xC0000001u));
}

// Holds Shift down, or lets it go, for the keys pressed next; pump to apply it.
inline void HoldShift(bool down)
{
#ifdef _WIN32
    // Posted key messages leave the thread's key state alone on Windows.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
#else
    // The layer keeps the key state from the key messages it hands on.
    PostMessage(GetFocus(), down ? WM_KEYDOWN : WM_KEYUP, VK_SHIFT, down ? 1 : LPARAM(0xC0000001u));
#endif
}

#endif
