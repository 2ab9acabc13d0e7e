// Help and About, both reached from the system menu.
#include "unmuddle.h"
#include "globals.h"

void ShowAbout(HWND hwnd)
{
    DialogBox(hInst, ABOUT_TEMPLATE, hwnd, lpfnAboutDlgProc);
}

void ShowHelp(void)
{
    // Fire and forget: the viewer lives on its own, and a failure shows nothing.
    WinExec(HELP_COMMAND_LINE, SW_SHOWNORMAL);
}

INT_PTR CALLBACK AboutDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    // Message switches keep one statement to a line, as window procedures are written.
    // clang-format off
    switch (message) {
    case WM_INITDIALOG:
        KeepDialogProportions(hDlg, ABOUT_TEMPLATE);
        return TRUE;  // the focus goes to OK, the only tab stop

    case WM_COMMAND:
        // Only OK closes the box; Escape's IDCANCEL is ignored on purpose.
        if (wParam == IDOK) {
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    }
    // clang-format on
    return FALSE;
}
