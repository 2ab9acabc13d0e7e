// Keeps Wine's desktop up while the window tests run. Wine starts its desktop
// process for the first program that needs one and ends it soon after the
// last such program ends, so without this every window test would pay for a
// new desktop, about a second each.
//   desktop_keeper.exe         holds the desktop until told to stop
//   desktop_keeper.exe --wait  returns once a keeper is holding it
//   desktop_keeper.exe --stop  tells the keeper to end
#include <windows.h>

#include <string.h>

#define KEEPER_CLASS "UnmuddleDesktopKeeper"
#define LIFETIME_MS (15 * 60 * 1000)  // a test run that never says stop ends it anyway
#define WAIT_STEP_MS 50
#define WAIT_LIMIT_MS 60000

static LRESULT CALLBACK KeeperProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    (void)hPrevInstance;
    (void)nCmdShow;
    if (strstr(lpCmdLine, "--stop")) {
        HWND keeper = FindWindow(KEEPER_CLASS, NULL);
        return keeper && PostMessage(keeper, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (strstr(lpCmdLine, "--wait")) {
        for (int waited = 0; waited < WAIT_LIMIT_MS; waited += WAIT_STEP_MS) {
            if (FindWindow(KEEPER_CLASS, NULL))
                return 0;
            Sleep(WAIT_STEP_MS);
        }
        return 1;
    }

    WNDCLASS wc = {};
    wc.lpfnWndProc = KeeperProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = KEEPER_CLASS;
    RegisterClass(&wc);
    // Never shown, so it never takes the active window from a test.
    HWND hwnd = CreateWindow(KEEPER_CLASS, "", WS_POPUP, 0, 0, 0, 0, NULL, NULL, hInstance, NULL);
    if (!hwnd)
        return 1;
    SetTimer(hwnd, 1, LIFETIME_MS, NULL);
    MSG msg;
    while (GetMessage(&msg, NULL, 0, 0) > 0)
        DispatchMessage(&msg);
    return 0;
}
