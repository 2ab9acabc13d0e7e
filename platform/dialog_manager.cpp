// The dialog manager: DefDlgProc, IsDialogMessage (Tab and Shift+Tab over
// WS_TABSTOP controls, arrow keys within a group, Enter for the default
// button, Escape for IDCANCEL), the default role that a push button holds
// while the dialog manager has given it the focus, GetNextDlgTabItem,
// GetNextDlgGroupItem, and the dialog-item calls. Leaves out mnemonics
// (Alt+letter), radio-button groups, WM_CTLCOLOR*, DWLP_MSGRESULT and nested
// dialogs.
#include "window_record.h"

namespace {

bool Focusable(HWND c)
{
    return (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED);
}

// A push button that the dialog manager gives the focus to takes the default
// role, and the look and Enter with it; when the focus goes on to a control
// of another kind, the dialog's own default button has the role back. A
// plain SetFocus changes nothing, as on Windows.
void LendDefaultRole(HWND dialog, HWND focus)
{
    bool toButton = IsPushButton(focus);
    for (HWND c : dialog->children) {
        if (!IsPushButton(c))
            continue;
        bool isDefault = toButton ? c == focus : c->id == dialog->defId;
        DWORD style = isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if ((c->style & BS_TYPEMASK) != style)
            SendMessageA(c, BM_SETSTYLE, style, TRUE);
    }
}

// Puts the focus on a control as the dialog manager does: an edit field
// gets all of its text selected, a push button the default role.
void FocusControl(HWND control)
{
    SetFocus(control);
    if (!Live(control))
        return;
    if (control->parent && Live(control->parent))
        LendDefaultRole(control->parent, control);
    if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageA(control, EM_SETSEL, 0, -1);
}

HWND FocusInDialog(HWND dialog)
{
    HWND f = FocusHwnd;
    return f && IsDescendant(dialog, f) ? f : nullptr;
}

// A window procedure other than DefDlgProc answers DM_GETDEFID with 0: IDOK then.
int DefaultButtonId(HWND dialog)
{
    LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
}

void SendCommand(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    if (control && !IsWindowEnabled(control)) {
        MessageBeep(0);
        return;
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(control));
}

}  // namespace

LRESULT WINAPI DefDlgProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND__ *w = Live(hwnd);
    if (!w)
        return 0;
    if (w->dlgProc) {
        ++w->busy;  // held across the call so the record outlives a DestroyWindow in it
        INT_PTR handled = w->dlgProc(w, msg, wParam, lParam);
        bool alive = Live(hwnd) != nullptr;
        if (--w->busy == 0 && w->dead)
            delete w;
        // WM_INITDIALOG's answer says whether to set the focus; for the rest
        // a handled message answers 0, as the program never sets DWLP_MSGRESULT.
        if (!alive || handled)
            return msg == WM_INITDIALOG ? handled : 0;
    }
    switch (msg) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (HWND f = FocusInDialog(w))
                w->savedFocus = f;
            return 0;
        }
        return DefWindowProcA(w, msg, wParam, lParam);
    case WM_SETFOCUS: {
        HWND target = w->savedFocus;
        if (!target || !Live(target) || !IsDescendant(w, target) || !Focusable(target))
            target = FirstTabStop(w);
        if (target)
            FocusControl(target);
        return 0;
    }
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(w, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel))
            MessageBeep(0);
        else
            PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(cancel));
        return 0;
    }
    case DM_GETDEFID:
        if (w->defId)
            return MAKELRESULT(w->defId, DC_HASDEFID);
        for (HWND c : w->children)
            if (IsPushButton(c) && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return MAKELRESULT(c->id, DC_HASDEFID);
        return 0;
    case WM_NEXTDLGCTL: {
        HWND target =
            LOWORD(lParam) ? HWND(wParam) : GetNextDlgTabItem(w, FocusInDialog(w), wParam != 0);
        if (target && Live(target))
            FocusControl(target);
        return 0;
    }
    case WM_INITDIALOG: return 0;
    }
    return DefWindowProcA(w, msg, wParam, lParam);
}

// Where control stands among the dialog's children, -1 if it is none of them.
static int IndexOfChild(const HWND__ *dialog, HWND control)
{
    const std::vector<HWND> &c = dialog->children;
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i] == control)
            return int(i);
    return -1;
}

HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL previous)
{
    HWND__ *d = Live(hDlg);
    if (!d)
        return nullptr;
    const std::vector<HWND> &c = d->children;
    int n = int(c.size());
    int at = IndexOfChild(d, hCtl);
    if (at < 0)
        at = previous ? 0 : n - 1;  // so the first step lands on an end
    for (int step = 1; step <= n; ++step) {
        int i = ((at + (previous ? -step : step)) % n + n) % n;
        HWND w = c[size_t(i)];
        if ((w->style & WS_TABSTOP) && Focusable(w))
            return w;
    }
    return nullptr;
}

HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL previous)
{
    HWND__ *d = Live(hDlg);
    if (!d || !hCtl)
        return nullptr;
    const std::vector<HWND> &c = d->children;
    int n = int(c.size());
    int at = IndexOfChild(d, hCtl);
    if (at < 0)
        return nullptr;
    // The group runs from the control with WS_GROUP at or before it to the next one.
    int first = at;
    while (first > 0 && !(c[size_t(first)]->style & WS_GROUP))
        --first;
    int last = at + 1;
    while (last < n && !(c[size_t(last)]->style & WS_GROUP))
        ++last;
    int size = last - first;
    for (int step = 1; step < size; ++step) {
        int i = first + (((at - first) + (previous ? -step : step)) % size + size) % size;
        HWND w = c[size_t(i)];
        if (Focusable(w) && !(SendMessageA(w, WM_GETDLGCODE, 0, 0) & DLGC_STATIC))
            return w;
    }
    return hCtl;
}

BOOL WINAPI IsDialogMessageA(HWND hDlg, LPMSG msg)
{
    HWND__ *d = Live(hDlg);
    if (!d || !msg || !msg->hwnd)
        return FALSE;
    if (msg->hwnd != d && !IsDescendant(d, msg->hwnd))
        return FALSE;
    if (msg->message == WM_KEYDOWN && Live(msg->hwnd)) {
        UINT code = UINT(SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, LPARAM(msg)));
        if (!(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))) {
            switch (msg->wParam) {
            case VK_TAB:
                if (code & DLGC_WANTTAB)
                    break;
                if (HWND next = GetNextDlgTabItem(d, FocusInDialog(d), GetKeyState(VK_SHIFT) < 0))
                    FocusControl(next);
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
                if (code & DLGC_WANTARROWS)
                    break;
                if (HWND focus = FocusInDialog(d)) {
                    HWND next = GetNextDlgGroupItem(d, focus,
                                                    msg->wParam == VK_LEFT || msg->wParam == VK_UP);
                    if (next && next != focus)
                        FocusControl(next);
                }
                return TRUE;
            case VK_RETURN:
                // A focused push button answers only while it has the default role.
                if (code & DLGC_DEFPUSHBUTTON)
                    SendCommand(d, msg->hwnd->id);
                else
                    SendCommand(d, DefaultButtonId(d));
                return TRUE;
            case VK_ESCAPE: SendCommand(d, IDCANCEL); return TRUE;
            }
        }
    }
    // Mnemonics (WM_CHAR and WM_SYSCHAR of a control's underlined letter) are not supported.
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}

HWND WINAPI GetDlgItem(HWND hDlg, int id)
{
    HWND__ *d = Live(hDlg);
    if (!d)
        return nullptr;
    for (HWND c : d->children)
        if (WORD(c->id) == WORD(id))
            return c;
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hwnd)
{
    HWND__ *w = Live(hwnd);
    return w && (w->style & WS_CHILD) ? w->id : 0;
}

UINT WINAPI GetDlgItemTextA(HWND hDlg, int id, LPSTR buffer, int size)
{
    HWND control = GetDlgItem(hDlg, id);
    if (!control) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    return UINT(GetWindowTextA(control, buffer, size));
}

BOOL WINAPI SetDlgItemTextA(HWND hDlg, int id, LPCSTR text)
{
    HWND control = GetDlgItem(hDlg, id);
    return control ? SetWindowTextA(control, text) : FALSE;
}
