// Window classes and windows: RegisterClass, CreateWindowEx, DestroyWindow,
// ShowWindow, enabling, texts, the extra bytes, the client rectangle,
// FindWindow(Ex), the thread and process a window belongs to, and
// DefWindowProc. Leaves out WM_PAINT (Qt paints), parent changes, window
// properties and child windows of the program's own classes being painted.
#include "window_record.h"

#include <QGuiApplication>
#include <QHash>
#include <QWidget>

#include <algorithm>
#include <string.h>
#include <strings.h>
#include <unordered_set>

static std::vector<std::unique_ptr<WindowClass>> Classes;
static ATOM NextAtom = 0xC000;
static std::unordered_set<HWND> LiveWindows;
static std::vector<HWND> TopLevels;                  // topmost first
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

// ---- Classes

static WindowClass *FindClassRecord(LPCSTR name, bool systemToo)
{
    if (!name)
        return nullptr;
    if (IS_INTRESOURCE(name)) {
        for (auto &c : Classes)
            if (c->atom == ATOM(LOWORD(name)))
                return c.get();
        return nullptr;
    }
    // The program's own classes come before the layer's of the same name.
    for (int pass = 0; pass < 2; ++pass)
        for (auto &c : Classes)
            if (c->system == (pass == 1) && (systemToo || !c->system) &&
                strcasecmp(c->name.c_str(), name) == 0)
                return c.get();
    return nullptr;
}

static const WindowClass *FindClass(LPCSTR name)
{
    return FindClassRecord(name, true);
}

static void AddSystemClass(const char *name, WNDPROC proc, WindowKind kind, int extra)
{
    auto c = std::make_unique<WindowClass>();
    c->name = name;
    c->atom = NextAtom++;
    c->style = CS_DBLCLKS;
    c->proc = proc;
    c->cbWndExtra = extra;
    c->kind = kind;
    c->system = true;
    Classes.push_back(std::move(c));
}

static void EnsureSystemClasses()
{
    static bool done;
    if (done)
        return;
    done = true;
    AddSystemClass("Edit", EditWndProc, WindowKind::Edit, 0);
    AddSystemClass("ListBox", ListBoxWndProc, WindowKind::ListBox, 0);
    AddSystemClass("Button", ButtonWndProc, WindowKind::Button, 0);
    AddSystemClass("Static", StaticWndProc, WindowKind::Static, 0);
    AddSystemClass("#32770", DefDlgProcA, WindowKind::Generic, DLGWINDOWEXTRA);
}

ATOM WINAPI RegisterClassA(const WNDCLASSA *wc)
{
    EnsureSystemClasses();
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (FindClassRecord(wc->lpszClassName, false)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_unique<WindowClass>();
    c->name = IS_INTRESOURCE(wc->lpszClassName) ? std::string() : wc->lpszClassName;
    c->atom = NextAtom++;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->cbWndExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    c->kind = WindowKind::Generic;
    c->system = false;
    ATOM atom = c->atom;
    Classes.push_back(std::move(c));
    return atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE)
{
    WindowClass *c = FindClassRecord(name, false);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    for (HWND hwnd : LiveWindows)
        if (hwnd->cls == c)
            return FALSE;   // still in use, as on Windows
    Classes.erase(std::find_if(Classes.begin(), Classes.end(),
                               [c](const std::unique_ptr<WindowClass> &p) { return p.get() == c; }));
    return TRUE;
}

BOOL WINAPI GetClassInfoA(HINSTANCE, LPCSTR name, LPWNDCLASSA wc)
{
    EnsureSystemClasses();
    const WindowClass *c = FindClass(name);
    if (!c || !wc) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    memset(wc, 0, sizeof *wc);
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbWndExtra = c->cbWndExtra;
    wc->hInstance = c->instance;
    wc->hIcon = c->icon;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    wc->lpszClassName = c->name.c_str();
    return TRUE;
}

int WINAPI GetClassNameA(HWND hwnd, LPSTR buffer, int size)
{
    HWND__ *w = Live(hwnd);
    return w ? CopyText(w->cls->name, buffer, size) : 0;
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

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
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
        style |= WS_CAPTION;   // overlapped windows always have a caption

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
        w->widget->setObjectName(QStringLiteral("id%1").arg(w->id));   // so tests find controls by id
        w->client = w->widget;
        MapWidget(w->widget, w);
        w->widget->setFont(w->font);
        w->widget->setGeometry(x, y, width, height);
        w->widget->setVisible(false);   // Qt would show it with its parent; ShowWindow decides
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
            w->widget->setFixedSize(width, height);   // no sizing border, no resizing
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

// ---- Showing, enabling and state

BOOL WINAPI ShowWindow(HWND hwnd, int cmd)
{
    HWND__ *w = Live(hwnd);
    if (!w)
        return FALSE;
    bool wasVisible = w->style & WS_VISIBLE;
    if (!w->widget)
        return wasVisible;
    bool show = cmd != SW_HIDE;
    if (show != wasVisible)
        SendMessageA(w, WM_SHOWWINDOW, show, 0);
    if (!Live(w))
        return wasVisible;
    if (!show) {
        w->style &= ~DWORD(WS_VISIBLE);
        w->widget->hide();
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
    case SW_RESTORE:
        w->widget->showNormal();
        break;
    case SW_SHOWNA:
        w->widget->show();
        activate = false;
        break;
    default:   // SW_SHOW, SW_SHOWNORMAL
        if (w->widget->isMinimized())
            w->widget->showNormal();
        else
            w->widget->show();
        break;
    }
    if (activate && !w->disabled)
        SetActiveWindow(w);
    return wasVisible;
}

BOOL WINAPI IsWindow(HWND hwnd)
{
    return hwnd && LiveWindows.count(hwnd) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND hwnd)
{
    for (HWND__ *w = Live(hwnd); w; w = (w->style & WS_CHILD) ? w->parent : nullptr)
        if (!(w->style & WS_VISIBLE))
            return FALSE;
    return Live(hwnd) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND hwnd)
{
    HWND__ *w = Live(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable)
{
    HWND__ *w = Live(hwnd);
    if (!w)
        return FALSE;
    bool wasDisabled = w->style & WS_DISABLED;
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
    const std::vector<HWND> *windows = &TopLevels;   // topmost first
    if (parent) {
        HWND__ *p = Live(parent);
        if (!p)
            return nullptr;
        windows = &p->children;   // in creation order, as Windows keeps dialog controls
    }
    const WindowClass *cls = nullptr;
    if (className) {
        cls = FindClass(className);
        if (!cls)
            return nullptr;
    }
    bool searching = after == nullptr;
    for (HWND w : *windows) {
        if (!searching) {
            searching = w == after;
            continue;
        }
        if (cls && w->cls != cls)
            continue;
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

bool WindowsArePlacedByDesktop()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// After the system menu's Move, as on Windows: the arrow keys move the window
// a step at a time, Enter keeps it there and Escape puts it back. Everything
// but the keyboard goes on being dispatched meanwhile, the timers too, so a
// click may end the dialog being moved: the move ends with it, or the
// dialog's own loop would wait behind this one with the box still showing.
static HWND KeyboardMoving;        // the window a keyboard Move is moving, or null
static bool KeyboardMoveClicked;   // a mouse press has ended that move

void EndKeyboardMove()
{
    if (!KeyboardMoving || KeyboardMoveClicked)
        return;
    KeyboardMoveClicked = true;
    PostMessageA(KeyboardMoving, WM_NULL, 0, 0);   // wakes the move's loop
}

static void MoveByKeyboardLoop(HWND w)
{
    const int STEP = 8;   // pixels a key press
    QPoint start = w->widget->pos();
    MSG msg;
    while (Live(w) && w->widget && ActiveHwnd == w && !w->ended && !KeyboardMoveClicked) {
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage(int(msg.wParam));   // the outer loop ends too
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
static void MoveByKeyboard(HWND w)
{
    HWND outer = KeyboardMoving;   // a box's Move may start inside another move
    bool outerClicked = KeyboardMoveClicked;
    KeyboardMoving = w;
    KeyboardMoveClicked = false;
    MoveByKeyboardLoop(w);
    KeyboardMoving = outer;
    KeyboardMoveClicked = outerClicked;
}

static LRESULT DefSysCommand(HWND w, WPARAM wParam, LPARAM lParam)
{
    switch (wParam & 0xFFF0) {
    case SC_CLOSE:
        if (!(w->cls->style & CS_NOCLOSE))
            SendMessageA(w, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        ShowWindow(w, SW_MINIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(w, SW_RESTORE);
        break;
    case SC_MOVE:
        if (w->widget && !WindowsArePlacedByDesktop())
            MoveByKeyboard(w);
        break;
    case SC_MOUSEMENU:
        OpenSystemMenu(w, lParam != MENU_NOT_BY_INPUT);
        break;
    case SC_KEYMENU:
        if (lParam == ' ')
            OpenSystemMenu(w, true);   // there is no menu bar for other keys to open
        break;
    default:   // SC_SIZE, SC_MAXIMIZE, task switching: not supported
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
    case WM_NCCREATE:
        CopyCreateText(w, lParam);
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(w);
        return 0;
    case WM_SYSCOMMAND:
        return DefSysCommand(w, wParam, lParam);
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(w))
            SetFocus(w);
        return 0;
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        if (IsTopLevel(w))
            UpdateCaption(w);
        return TRUE;
    case WM_GETTEXT:
        return CopyText(w->text, reinterpret_cast<LPSTR>(lParam), int(wParam));
    case WM_GETTEXTLENGTH:
        return LRESULT(w->text.size());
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
    case WM_NCACTIVATE:
        return TRUE;
    }
    return 0;
}
