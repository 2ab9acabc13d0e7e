// Program start: the window class, the main window, its system menu, the
// clock's timer and the message loop.
#include "unmuddle.h"
#include "globals.h"

HWND StartMainWindow(HINSTANCE hInstance, HINSTANCE hPrevInstance, int nCmdShow)
{
    HWND hwnd;
    HMENU hSysMenu;

    if (!hPrevInstance) {
        WNDCLASS wc;
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = MainWndProc;
        wc.cbClsExtra = 0;
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.hInstance = hInstance;
        wc.hIcon = LoadIcon(hInstance, ICON_NAME);
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        wc.lpszMenuName = NULL;
        wc.lpszClassName = CLASS_NAME;
        RegisterClass(&wc);
    }

    hwnd = CreateDialog(hInstance, MAIN_TEMPLATE, NULL, NULL);
    if (!hwnd)
        return NULL;
    KeepDialogProportions(hwnd, MAIN_TEMPLATE);

    hSysMenu = GetSystemMenu(hwnd, FALSE);
    AppendMenu(hSysMenu, MF_SEPARATOR, 0, NULL);
    AppendMenu(hSysMenu, MF_STRING, IDM_HELP, "Help...");
    AppendMenu(hSysMenu, MF_STRING, IDM_ABOUT, "About...");

    ShowWindow(hwnd, nCmdShow);
    return hwnd;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    HWND hwnd;
    MSG msg;

    (void)lpCmdLine;  // the command line changes nothing
    hwnd = StartMainWindow(hInstance, hPrevInstance, nCmdShow);
    if (!hwnd) {
        // Without its templates the program cannot show anything useful; say so.
        ShowFailure(NULL, "The main window could not be created.");
        return 1;
    }

    if (!SetTimer(hwnd, CLOCK_TIMER_ID, CLOCK_PERIOD_MS, NULL)) {
        ShowFailure(hwnd, "Too many timers active...");
        return 0;
    }

    // Ticks reach the window only once the loop below dispatches them, so none is lost by
    // resetting after SetTimer.
    PracticeRunning = 0;
    ElapsedHours = 0;
    ElapsedMinutes = 0;
    ElapsedSeconds = 0;

    while (GetMessage(&msg, NULL, 0, 0)) {
        // Handles Tab, arrow keys and the like for the dialog's controls. A message it has taken
        // is already dispatched and must not be dispatched again.
        if (!IsDialogMessage(hwnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return (int)msg.wParam;
}
