// A window's state and text: ShowWindow, IsWindow, IsWindowVisible,
// enabling, IsIconic, the window text, FindWindow(Ex) and the thread and
// process a window belongs to.
#include "window_record.h"

#include <QWidget>

#include <string.h>
#include <strings.h>

// ---- Showing, enabling and state

BOOL WINAPI ShowWindow(HWND hwnd, int cmd)
{
    // Returns whether the window was visible before the call, not whether the call worked. A
    // window without a widget keeps its style bit unchanged.
    HWND__ *w = Live(hwnd);
    if (!w)
        return FALSE;
    bool wasVisible = w->style & WS_VISIBLE;
    if (!w->widget)
        return wasVisible;
    bool show = cmd != SW_HIDE;
    // Goes out only on a real change, and before the style bit moves, so a handler that asks still
    // sees the old state. CreateWindowExA clears WS_VISIBLE before it calls here so that the
    // change is noticed.
    if (show != wasVisible)
        SendMessageA(w, WM_SHOWWINDOW, show, 0);
    // The handler may have destroyed the window and freed its record, so w must be looked up again
    // before it is touched.
    if (!Live(w))
        return wasVisible;
    if (!show) {
        w->style &= ~DWORD(WS_VISIBLE);
        w->widget->hide();
        // Hiding the active window hands activation to its owner if that is live and visible,
        // otherwise to no window.
        if (IsTopLevel(w) && ActiveHwnd == w) {
            HWND next = nullptr;
            if (w->owner && Live(w->owner) && (w->owner->style & WS_VISIBLE))
                next = w->owner;
            SetActiveWindow(next);
        }
        return wasVisible;
    }
    w->style |= WS_VISIBLE;
    if (!IsTopLevel(w)) {
        w->widget->show();
        return wasVisible;
    }
    bool activate = true;
    switch (cmd) {
    case SW_MINIMIZE:
        w->widget->showMinimized();
        activate = false;
        break;
    case SW_RESTORE: w->widget->showNormal(); break;
    case SW_SHOWNA:
        w->widget->show();
        activate = false;
        break;
    default:  // SW_SHOW, SW_SHOWNORMAL
        if (w->widget->isMinimized())
            w->widget->showNormal();
        else
            w->widget->show();
        break;
    }
    // Only top-level windows get this far. Minimizing and SW_SHOWNA leave the active window alone,
    // and a disabled window is shown without being activated.
    if (activate && !w->disabled)
        SetActiveWindow(w);
    return wasVisible;
}

BOOL WINAPI IsWindow(HWND hwnd)
{
    // Looks in the set directly, as Live would set the last error for a mere question.
    return hwnd && LiveWindows.count(hwnd) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND hwnd)
{
    // A child counts as visible only if its whole parent chain is: a shown button in a hidden
    // dialog gives FALSE. Owners are not followed.
    for (HWND__ *w = Live(hwnd); w; w = (w->style & WS_CHILD) ? w->parent : nullptr)
        if (!(w->style & WS_VISIBLE))
            return FALSE;
    // An invalid handle skips the loop as well, so the second lookup tells it from a visible
    // chain.
    return Live(hwnd) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND hwnd)
{
    HWND__ *w = Live(hwnd);
    // Reads the window's own bit only: a control in a disabled dialog still reports TRUE.
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable)
{
    HWND__ *w = Live(hwnd);
    if (!w)
        return FALSE;
    bool wasDisabled = w->style & WS_DISABLED;
    // Nothing changes, so no WM_ENABLE is sent.
    if (bool(enable) == !wasDisabled)
        return wasDisabled;
    if (enable)
        w->style &= ~DWORD(WS_DISABLED);
    else
        w->style |= WS_DISABLED;
    if (IsTopLevel(w)) {
        // Qt would grey every control; Windows only refuses the input.
        w->disabled = !enable;
    } else if (w->widget) {
        w->widget->setEnabled(enable);
    }
    // Neither the disabled window nor a child inside it may keep the focus.
    if (!enable && FocusHwnd && (FocusHwnd == w || IsDescendant(w, FocusHwnd)))
        SetFocus(nullptr);
    SendMessageA(w, WM_ENABLE, enable, 0);
    return wasDisabled;
}

BOOL WINAPI IsIconic(HWND hwnd)
{
    HWND__ *w = Live(hwnd);
    return w && w->widget && IsTopLevel(w) && w->widget->isMinimized() ? TRUE : FALSE;
}

// ---- Texts

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text)
{
    // Goes through the window's own procedure; DefWindowProcA is what stores the text and updates
    // a top-level caption.
    return Live(hwnd) ? BOOL(SendMessageA(hwnd, WM_SETTEXT, 0, LPARAM(text))) : FALSE;
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR buffer, int size)
{
    if (!Live(hwnd) || !buffer || size <= 0)
        return 0;
    return int(SendMessageA(hwnd, WM_GETTEXT, WPARAM(size), LPARAM(buffer)));
}

int WINAPI GetWindowTextLengthA(HWND hwnd)
{
    return Live(hwnd) ? int(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

HWND WINAPI FindWindowExA(HWND parent, HWND after, LPCSTR className, LPCSTR windowName)
{
    const std::vector<HWND> *windows = &TopLevelWindows();  // topmost first
    if (parent) {
        HWND__ *p = Live(parent);
        if (!p)
            return nullptr;
        windows = &p->children;  // in creation order, as Windows keeps dialog controls
    }
    const WindowClass *cls = nullptr;
    if (className) {
        cls = FindClass(className);
        if (!cls)
            return nullptr;
    }
    // With after given, matching starts at the entry behind it; if after is not in the list,
    // nothing is found.
    bool searching = after == nullptr;
    for (HWND w : *windows) {
        if (!searching) {
            searching = w == after;
            continue;
        }
        if (cls && w->cls != cls)
            continue;
        // Compares the stored text, ignoring case, without sending WM_GETTEXT.
        if (windowName && strcasecmp(w->text.c_str(), windowName) != 0)
            continue;
        return w;
    }
    return nullptr;
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName)
{
    return FindWindowExA(nullptr, nullptr, className, windowName);
}

DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD processId)
{
    HWND__ *w = Live(hwnd);
    if (!w)
        return 0;
    if (processId)
        *processId = GetCurrentProcessId();
    return w->thread;
}
