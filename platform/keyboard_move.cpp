// The system menu's Move from the keyboard: the window follows the arrow
// keys until Enter, Escape or a mouse press ends it. Not on Wayland, where
// the desktop places a program's windows.
#include "window_record.h"

#include <QGuiApplication>
#include <QWidget>

bool WindowsArePlacedByDesktop()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// After the system menu's Move, as on Windows: the arrow keys move the window
// a step at a time, Enter keeps it there and Escape puts it back. Everything
// but the keyboard goes on being dispatched meanwhile, the timers too, so a
// click may end the dialog being moved: the move ends with it, or the
// dialog's own loop would wait behind this one with the box still showing.
static HWND KeyboardMoving;       // the window a keyboard Move is moving, or null
static bool KeyboardMoveClicked;  // a mouse press has ended that move

void EndKeyboardMove()
{
    if (!KeyboardMoving || KeyboardMoveClicked)
        return;
    KeyboardMoveClicked = true;
    PostMessageA(KeyboardMoving, WM_NULL, 0, 0);  // wakes the move's loop
}

static void MoveByKeyboardLoop(HWND w)
{
    const int STEP = 8;  // pixels a key press
    QPoint start = w->widget->pos();
    MSG msg;
    while (Live(w) && w->widget && ActiveHwnd == w && !w->ended && !KeyboardMoveClicked) {
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage(int(msg.wParam));  // the outer loop ends too
            return;
        }
        if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
            continue;
        QPoint by;
        switch (msg.wParam) {
        case VK_LEFT: by = QPoint(-STEP, 0); break;
        case VK_RIGHT: by = QPoint(STEP, 0); break;
        case VK_UP: by = QPoint(0, -STEP); break;
        case VK_DOWN: by = QPoint(0, STEP); break;
        case VK_RETURN: return;
        case VK_ESCAPE: w->widget->move(start); return;
        }
        w->widget->move(w->widget->pos() + by);
    }
}

// A mouse press ends the move where the window is, as on Windows, and then
// goes where it was aimed: the keyboard would otherwise stay with the move.
void MoveByKeyboard(HWND w)
{
    HWND outer = KeyboardMoving;  // a box's Move may start inside another move
    bool outerClicked = KeyboardMoveClicked;
    KeyboardMoving = w;
    KeyboardMoveClicked = false;
    MoveByKeyboardLoop(w);
    KeyboardMoving = outer;
    KeyboardMoveClicked = outerClicked;
}
