// The main window procedure: routes each message of the main dialog to the
// part of the program that handles it.
#include "unmuddle.h"
#include "globals.h"

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Message switches keep one statement to a line, as window procedures are written.
    // clang-format off
    switch (message) {
    case WM_CREATE:
        hInst = ((LPCREATESTRUCT)lParam)->hInstance;
        lpfnAboutDlgProc = (DLGPROC)MakeProcInstance(AboutDlgProc, hInst);
        ElapsedSeconds = 0;
        ElapsedMinutes = 0;
        ElapsedHours = 0;
        MinWordLength = 3;
        MaxWordLength = 4;
        return 0;

    case WM_DESTROY:
        PostQuitMessage(0);
        KillTimer(hwnd, CLOCK_TIMER_ID);
        return 0;

    case WM_SETFOCUS:
        // Whenever the window itself gets the focus, typing starts in word 1.
        SetFocus(GetDlgItem(hwnd, IDC_WORD1));
        return 0;

    case WM_COMMAND:
        // The whole wParam: edit and list notifications carry other codes.
        if (wParam == IDC_SOLVE)
            SolveCommand(hwnd);
        else if (wParam == IDC_START_PRACTICE)
            StartPracticeCommand(hwnd);
        return 0;

    case WM_SYSCOMMAND:
        if (wParam == IDM_ABOUT)
            ShowAbout(hwnd);
        else if (wParam == IDM_HELP)
            ShowHelp();
        break;  // every system command still gets the default handling

    case WM_TIMER:
        ClockTick(hwnd);
        return 0;

    case WM_NEXTDLGCTL:
        // IsDialogMessage may hand Tab to a dialog as this message; only the
        // dialog manager moves the focus for it (the class has DLGWINDOWEXTRA).
        return DefDlgProc(hwnd, message, wParam, lParam);
    }
    // clang-format on
    return DefWindowProc(hwnd, message, wParam, lParam);
}
