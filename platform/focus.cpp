// Keyboard focus and window activation: SetFocus, GetFocus, SetActiveWindow,
// GetActiveWindow, and the requests that Qt's own focus and activation
// changes turn into. The layer's focus is the truth; Qt's follows it.
// Leaves out foreground rules between programs and capture.
#include "window_record.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

HWND FocusHwnd;
HWND ActiveHwnd;

static int MirroringFocus;  // > 0 while the layer moves Qt's focus itself
static int KeepingQtFocus;  // > 0 while a click's activation runs: Qt's focus stays put

static void MirrorFocus(HWND hwnd)
{
    if (KeepingQtFocus)
        return;
    ++MirroringFocus;
    if (hwnd && hwnd->widget) {
        hwnd->widget->setFocus(Qt::OtherFocusReason);
    } else {
        QWidget *focused = QApplication::focusWidget();
        if (focused && FromWidget(focused))
            focused->clearFocus();
    }
    --MirroringFocus;
}

HWND WINAPI GetFocus(void)
{
    return FocusHwnd;
}

// Activates top. When a click has already given Qt's focus to the control
// `focused` in it, with its press under way, the window's focus goes to that
// control, as on Windows once the click arrives, and Qt's is left alone
// meanwhile instead of passing through the control the window had before:
// a button lets go of a press when it loses the focus, and the click would
// be lost.
static void ActivateAround(HWND top, HWND focused)
{
    if (!focused) {
        SetActiveWindow(top);
        return;
    }
    top->savedFocus = focused;
    ++KeepingQtFocus;
    SetActiveWindow(top);
    --KeepingQtFocus;
}

HWND WINAPI SetFocus(HWND hwnd)
{
    HWND old = FocusHwnd;
    if (!hwnd) {
        if (old) {
            FocusHwnd = nullptr;
            MirrorFocus(nullptr);
            if (Live(old))
                SendMessageA(old, WM_KILLFOCUS, 0, 0);
        }
        return old;
    }
    HWND__ *w = Live(hwnd);
    if (!w)
        return nullptr;
    HWND top = TopLevelOf(w);
    if (!(top->style & WS_VISIBLE) || !top->widget) {
        // Not on screen yet: the dialog manager gives it the focus on activation.
        top->savedFocus = w;
        return old;
    }
    if (w == old)
        return old;
    if (top != ActiveHwnd) {
        ActivateAround(top, w->widget && QApplication::focusWidget() == w->widget ? w : nullptr);
        old = FocusHwnd;
        if (old == w || !Live(w))
            return old;
    }
    FocusHwnd = w;
    if (old && Live(old))
        SendMessageA(old, WM_KILLFOCUS, WPARAM(w), 0);
    if (FocusHwnd != w || !Live(w))
        return old;  // the old window's handler moved the focus on
    MirrorFocus(w);
    SendMessageA(w, WM_SETFOCUS, WPARAM(old), 0);
    return old;
}

HWND WINAPI GetActiveWindow(void)
{
    return ActiveHwnd;
}

static void MirrorActivation(HWND hwnd)
{
    if (!hwnd->widget || !(hwnd->style & WS_VISIBLE))
        return;
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        hwnd->widget->raise();  // the offscreen platform only complains
    hwnd->widget->activateWindow();
}

HWND WINAPI SetActiveWindow(HWND hwnd)
{
    HWND old = ActiveHwnd;
    if (hwnd) {
        if (!Live(hwnd))
            return nullptr;
        hwnd = TopLevelOf(hwnd);
    }
    if (hwnd == old)
        return old;
    ActiveHwnd = hwnd;
    if (old && Live(old)) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        UpdateCaption(old);
        SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), LPARAM(hwnd));
    }
    if (!hwnd || !Live(hwnd)) {
        SetFocus(nullptr);
        return old;
    }
    if (ActiveHwnd != hwnd)
        return old;  // the old window's handler activated another
    BringToFront(hwnd);
    SendMessageA(hwnd, WM_NCACTIVATE, TRUE, 0);
    UpdateCaption(hwnd);
    MirrorActivation(hwnd);
    SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(hwnd)), LPARAM(old));
    return old;
}

// The last enabled window that a disabled one owns: the box that has the input.
static HWND EnabledPopupOf(HWND hwnd)
{
    for (HWND t : TopLevelWindows())
        if (t->owner == hwnd && (t->style & WS_VISIBLE) && !t->disabled)
            return t;
    return nullptr;
}

void FocusRequestFromQt(HWND hwnd)
{
    if (!Live(hwnd) || MirroringFocus)
        return;
    if (FromWidget(QApplication::focusWidget()) != hwnd)
        return;  // Qt has moved on since
    if (TopLevelDisabled(hwnd))
        return;
    SetFocus(hwnd);
}

void ActivationFromQt(HWND hwnd, bool active)
{
    if (!Live(hwnd))
        return;
    QWidget *qtActive = QApplication::activeWindow();
    if (active) {
        if (!qtActive || FromWidget(qtActive) != hwnd || ActiveHwnd == hwnd)
            return;
        if (hwnd->disabled) {
            // As on Windows, activating a window disabled behind its box
            // activates the box; the desktop is told again even when the
            // layer had the box active all along.
            HWND popup = EnabledPopupOf(hwnd);
            if (popup && ActiveHwnd == popup)
                MirrorActivation(popup);
            else if (popup)
                SetActiveWindow(popup);
            return;
        }
        HWND clicked = FromWidget(QApplication::focusWidget());
        ActivateAround(hwnd, clicked && clicked != hwnd && TopLevelOf(clicked) == hwnd ? clicked
                                                                                       : nullptr);
        if (clicked && Live(clicked) && FocusHwnd != clicked && ActiveHwnd == hwnd)
            SetFocus(clicked);
    } else if (ActiveHwnd == hwnd && (!qtActive || !FromWidget(qtActive))) {
        SetActiveWindow(nullptr);  // another program took the input
    }
}

void ForgetWindow(HWND hwnd)
{
    if (FocusHwnd && (FocusHwnd == hwnd || IsDescendant(hwnd, FocusHwnd)))
        FocusHwnd = nullptr;
    if (ActiveHwnd == hwnd)
        ActiveHwnd = nullptr;
    for (HWND t : TopLevelWindows())
        if (t->savedFocus == hwnd)
            t->savedFocus = nullptr;
}
