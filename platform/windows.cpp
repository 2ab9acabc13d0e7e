// Windows: the records behind the handles, CreateWindowEx and DestroyWindow,
// the extra bytes, the client rectangle and DefWindowProc, with the system
// menu's commands. Classes are in window_classes.cpp, showing, enabling and
// texts in window_state.cpp, the keyboard Move in keyboard_move.cpp. Leaves
// out WM_PAINT (Qt paints), parent changes, window properties and child
// windows of the program's own classes being painted.
#include "window_record.h"

#include <QHash>
#include <QWidget>

#include <algorithm>
#include <string.h>
#include <unordered_set>

std::unordered_set<HWND> LiveWindows;
static std::vector<HWND> TopLevels;  // topmost first
static QHash<const QObject *, HWND> WidgetWindows;

// ---- Records

HWND__ *Live(HWND hwnd)
{
    if (!hwnd || LiveWindows.find(hwnd) == LiveWindows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return hwnd;
}

void MapWidget(QWidget *widget, HWND hwnd)
{
    WidgetWindows.insert(widget, hwnd);
}

int MappedWidgetCount()
{
    return int(WidgetWindows.size());
}

HWND FromWidget(const QObject *object)
{
    for (const QObject *o = object; o; o = o->parent()) {
        auto it = WidgetWindows.constFind(o);
        if (it != WidgetWindows.constEnd())
            return *it;
        // A popup or other window of Qt's own is not part of ours.
        if (o->isWidgetType() && static_cast<const QWidget *>(o)->isWindow())
            return nullptr;
    }
    return nullptr;
}

bool IsTopLevel(const HWND__ *w)
{
    return !(w->style & WS_CHILD);
}

HWND TopLevelOf(HWND hwnd)
{
    while (hwnd && (hwnd->style & WS_CHILD) && hwnd->parent)
        hwnd = hwnd->parent;
    return hwnd;
}

bool IsDescendant(HWND ancestor, HWND hwnd)
{
    for (HWND p = hwnd; p && (p->style & WS_CHILD); p = p->parent)
        if (p->parent == ancestor)
            return true;
    return false;
}

bool TopLevelDisabled(HWND hwnd)
{
    HWND top = TopLevelOf(hwnd);
    return top && top->disabled;
}

const std::vector<HWND> &TopLevelWindows()
{
    return TopLevels;
}

void BringToFront(HWND hwnd)
{
    auto it = std::find(TopLevels.begin(), TopLevels.end(), hwnd);
    if (it != TopLevels.end())
        TopLevels.erase(it);
    TopLevels.insert(TopLevels.begin(), hwnd);
}

LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!proc)
        return 0;
    ++hwnd->busy;
    LRESULT result = proc(hwnd, msg, wParam, lParam);
    if (--hwnd->busy == 0 && hwnd->dead)
        delete hwnd;
    return result;
}

// ---- Creating and destroying

static QWidget *CreateControlWidget(HWND w, QWidget *parent)
{
    switch (w->cls->kind) {
    case WindowKind::Edit: return CreateEditWidget(w, parent);
    case WindowKind::ListBox: return CreateListBoxWidget(w, parent);
    case WindowKind::Button: return CreateButtonWidget(w, parent);
    case WindowKind::Static: return CreateStaticWidget(w, parent);
    case WindowKind::Generic: break;
    }
    auto *widget = new QWidget(parent);
    return widget;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param)
{
    EnsureQt();
    EnsureSystemClasses();
    const WindowClass *cls = FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    bool child = style & WS_CHILD;
    if (child && !Live(parent))
        return nullptr;
    if (!child && parent && !Live(parent))
        return nullptr;
    if (!child && !(style & WS_POPUP))
        style |= WS_CAPTION;  // overlapped windows always have a caption

    HWND w = new HWND__{};
    w->cls = cls;
    w->proc = cls->proc;
    w->style = style;
    w->exStyle = exStyle;
    w->instance = instance;
    w->text = windowName ? windowName : "";
    w->extra.assign(size_t(cls->cbWndExtra), 0);
    w->font = SystemFont();
    w->icon = cls->icon;
    w->disabled = !child && (style & WS_DISABLED);
    w->thread = GetCurrentThreadId();
    LiveWindows.insert(w);

    if (child) {
        w->id = int(INT_PTR(menu));
        w->parent = parent;
        w->font = parent->font;
        parent->children.push_back(w);
        w->widget = CreateControlWidget(w, parent->client);
        w->widget->setObjectName(
            QStringLiteral("id%1").arg(w->id));  // so tests find controls by id
        w->client = w->widget;
        MapWidget(w->widget, w);
        w->widget->setFont(w->font);
        w->widget->setGeometry(x, y, width, height);
        w->widget->setVisible(false);  // Qt would show it with its parent; ShowWindow decides
        if (style & WS_DISABLED)
            w->widget->setEnabled(false);
    } else {
        w->owner = parent ? TopLevelOf(parent) : nullptr;
        TopLevels.insert(TopLevels.begin(), w);
        QWidget *ownerWidget = w->owner ? w->owner->widget : nullptr;
        w->widget = CreateFrame(w, ownerWidget);
        MapWidget(w->widget, w);
        MapWidget(w->client, w);
        w->widget->setGeometry(x, y, width, height);
        if (!(style & WS_THICKFRAME))
            w->widget->setFixedSize(width, height);  // no sizing border, no resizing
    }

    CREATESTRUCTA cs = {};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = LONG(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    if (!SendMessageA(w, WM_NCCREATE, 0, LPARAM(&cs)) ||
        SendMessageA(w, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        if (Live(w))
            DestroyWindow(w);
        return nullptr;
    }
    if (Live(w) && (style & WS_VISIBLE)) {
        w->style &= ~DWORD(WS_VISIBLE);
        ShowWindow(w, child ? SW_SHOWNA : SW_SHOW);
    }
    return Live(w);
}

static void SendDestroy(HWND w)
{
    SendMessageA(w, WM_DESTROY, 0, 0);
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        if (!c->dead)
            SendDestroy(c);
}

static void Unlink(HWND w)
{
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        Unlink(c);
    SendMessageA(w, WM_NCDESTROY, 0, 0);
    KillWindowTimers(w);
    PurgeMessages(w);
    ForgetWindow(w);
    DestroySystemMenu(w);
    // Every widget mapped to the record, the caption too: a stale entry would
    // hand a later widget at the same address a freed record.
    WidgetWindows.removeIf([w](const auto &entry) { return entry.value() == w; });
    LiveWindows.erase(w);
    w->dead = true;
}

static void FreeWidgets(HWND w)
{
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        FreeWidgets(c);
    w->children.clear();
    w->widget = nullptr;
    w->client = nullptr;
    if (w->busy == 0)
        delete w;
}

BOOL WINAPI DestroyWindow(HWND hwnd)
{
    HWND__ *w = Live(hwnd);
    if (!w)
        return FALSE;
    // Owned windows go first, as on Windows.
    std::vector<HWND> owned;
    for (HWND t : TopLevels)
        if (t->owner == w)
            owned.push_back(t);
    for (HWND t : owned)
        if (Live(t))
            DestroyWindow(t);
    if (!Live(w))
        return TRUE;

    if (w->widget && w->widget->isVisible())
        ShowWindow(w, SW_HIDE);
    SendDestroy(w);
    if (!Live(w))
        return TRUE;
    QWidget *widget = w->widget;
    Unlink(w);
    if (!IsTopLevel(w) && w->parent) {
        auto &siblings = w->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    } else {
        TopLevels.erase(std::remove(TopLevels.begin(), TopLevels.end(), w), TopLevels.end());
    }
    FreeWidgets(w);
    delete widget;
    return TRUE;
}

// ---- Window longs

// The extra bytes of the window at index, room for a LONG checked; null when
// the window or the index is not valid.
static unsigned char *ExtraLongAt(HWND hwnd, int index)
{
    HWND__ *w = Live(hwnd);
    if (!w)
        return nullptr;
    if (index < 0 || size_t(index) + sizeof(LONG) > w->extra.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return &w->extra[size_t(index)];
}

LONG WINAPI GetWindowLongA(HWND hwnd, int index)
{
    LONG value = 0;
    if (unsigned char *bytes = ExtraLongAt(hwnd, index))
        memcpy(&value, bytes, sizeof value);
    return value;
}

LONG WINAPI SetWindowLongA(HWND hwnd, int index, LONG value)
{
    LONG old = 0;
    if (unsigned char *bytes = ExtraLongAt(hwnd, index)) {
        memcpy(&old, bytes, sizeof old);
        memcpy(bytes, &value, sizeof value);
    }
    return old;
}

// ---- Rectangles

static void ToRect(const QRect &r, LPRECT rect)
{
    rect->left = r.left();
    rect->top = r.top();
    rect->right = r.left() + r.width();
    rect->bottom = r.top() + r.height();
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect)
{
    HWND__ *w = Live(hwnd);
    if (!w || !rect || !w->client)
        return FALSE;
    // A frame lays its client out only once shown: a hidden one is measured from its own geometry.
    QSize size = IsTopLevel(w) ? ClientRectOf(w).size() : w->client->size();
    ToRect(QRect(QPoint(0, 0), size), rect);
    return TRUE;
}

// ---- The default window procedure

static void CopyCreateText(HWND w, LPARAM lParam)
{
    auto *cs = reinterpret_cast<const CREATESTRUCTA *>(lParam);
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
        w->text = cs->lpszName;
}

static LRESULT DefSysCommand(HWND w, WPARAM wParam, LPARAM lParam)
{
    switch (wParam & 0xFFF0) {
    case SC_CLOSE:
        if (!(w->cls->style & CS_NOCLOSE))
            SendMessageA(w, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE: ShowWindow(w, SW_MINIMIZE); break;
    case SC_RESTORE: ShowWindow(w, SW_RESTORE); break;
    case SC_MOVE:
        if (w->widget && !WindowsArePlacedByDesktop())
            MoveByKeyboard(w);
        break;
    case SC_MOUSEMENU: OpenSystemMenu(w, lParam != MENU_NOT_BY_INPUT); break;
    case SC_KEYMENU:
        if (lParam == ' ')
            OpenSystemMenu(w, true);  // there is no menu bar for other keys to open
        break;
    default:  // SC_SIZE, SC_MAXIMIZE, task switching: not supported
        break;
    }
    return 0;
}

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND__ *w = Live(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_NCCREATE: CopyCreateText(w, lParam); return TRUE;
    case WM_CLOSE: DestroyWindow(w); return 0;
    case WM_SYSCOMMAND: return DefSysCommand(w, wParam, lParam);
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(w))
            SetFocus(w);
        return 0;
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        if (IsTopLevel(w))
            UpdateCaption(w);
        return TRUE;
    case WM_GETTEXT: return CopyText(w->text, reinterpret_cast<LPSTR>(lParam), int(wParam));
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (HIWORD(lParam) & 0x2000))
            SendMessageA(TopLevelOf(w), WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0)
            SendMessageA(w, WM_CONTEXTMENU, WPARAM(w), -1);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_APPS)
            SendMessageA(w, WM_CONTEXTMENU, WPARAM(w), -1);
        return 0;
    case WM_CONTEXTMENU:
        if (w->style & WS_CHILD)
            return w->parent ? SendMessageA(w->parent, WM_CONTEXTMENU, wParam, lParam) : 0;
        // From the keyboard (Shift+F10, the Menu key) a window with nothing
        // else to offer opens its system menu: desktops keep Alt+Space.
        if (lParam == -1 && (w->style & WS_SYSMENU))
            SendMessageA(w, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return 0;
    case WM_SYSCHAR:
        if (wParam == ' ' && (HIWORD(lParam) & 0x2000)) {
            HWND top = TopLevelOf(w);
            if (top->style & WS_SYSMENU)
                SendMessageA(top, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        }
        return 0;
    case WM_NCACTIVATE: return TRUE;
    }
    return 0;
}
