// Modal dialogs: DialogBoxParam and EndDialog, and the modal loop that
// message boxes share. The loop goes on dispatching every message of the
// thread, so other windows' timers keep ticking while the box is open, and
// uses IsDialogMessage for the box. Leaves out WM_ENTERIDLE and system-modal
// boxes.
#include "window_record.h"
#include "../resource_table.h"

#include <QWidget>

INT_PTR RunModalDialog(HWND dialog, HWND owner)
{
    bool disabledOwner = owner && Live(owner) && IsWindowEnabled(owner);
    if (disabledOwner)
        EnableWindow(owner, FALSE);
    // Tells the window manager too (_NET_WM_STATE_MODAL), so that it keeps
    // the box above its owner and gives it the focus meant for the owner.
    if (owner && dialog->widget)
        dialog->widget->setWindowModality(Qt::WindowModal);
    ShowWindow(dialog, SW_SHOWNORMAL);
    MSG msg;
    while (Live(dialog) && !dialog->ended) {
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage(int(msg.wParam));  // the outer loop ends too
            break;
        }
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    INT_PTR result = Live(dialog) && dialog->ended ? dialog->result : -1;
    // The owner gets the input back before the box goes, so it is activated.
    if (disabledOwner && Live(owner))
        EnableWindow(owner, TRUE);
    if (Live(dialog))
        ShowWindow(dialog, SW_HIDE);
    if (owner && Live(owner) && ActiveHwnd != owner && IsWindowVisible(owner))
        SetActiveWindow(owner);
    if (Live(dialog))
        DestroyWindow(dialog);
    // Wakes the outer GetMessage now rather than at its next timer tick.
    PostMessageA(owner && Live(owner) ? owner : nullptr, WM_NULL, 0, 0);
    return result;
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc,
                               LPARAM param)
{
    const ResDialog *dlg = FindTemplate(name);
    if (!dlg) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    HWND owner = parent && Live(parent) ? TopLevelOf(parent) : nullptr;
    HWND dialog = BuildDialog(instance, dlg, owner, proc, param);
    if (!dialog)
        return -1;
    return RunModalDialog(dialog, owner);
}

BOOL WINAPI EndDialog(HWND hDlg, INT_PTR result)
{
    HWND__ *w = Live(hDlg);
    if (!w)
        return FALSE;
    w->ended = true;
    w->result = result;
    PostMessageA(w, WM_NULL, 0, 0);  // a loop asleep in GetMessage looks again
    return TRUE;
}
