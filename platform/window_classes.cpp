// Window classes: RegisterClass, UnregisterClass, GetClassInfo and
// GetClassName, and the layer's own classes of controls and dialogs, made
// the first time a class is registered or asked for.
#include "window_record.h"

#include <algorithm>
#include <string.h>
#include <strings.h>

// Records are held by pointer so that their addresses survive growth of the vector: each window's
// cls points straight at one.
static std::vector<std::unique_ptr<WindowClass>> Classes;
static ATOM NextAtom = 0xC000;

static WindowClass *FindClassRecord(LPCSTR name, bool systemToo)
{
    if (!name)
        return nullptr;
    // A value this small is an atom, not an address, and must not be read as text.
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

// Does not create the layer's classes itself, so "Edit" is found only once EnsureSystemClasses has
// run.
const WindowClass *FindClass(LPCSTR name)
{
    return FindClassRecord(name, true);
}

static void AddSystemClass(const char *name, WNDPROC proc, WindowKind kind, int extra)
{
    // make_unique zeroes the record first, so the instance, icon, cursor and background not set
    // below are null.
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

void EnsureSystemClasses()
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
    // Runs before an atom is taken, so the layer's five classes hold 0xC000 to 0xC004 and the
    // program's first gets 0xC005.
    EnsureSystemClasses();
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // By name, only the program's own classes clash, whatever the case: "UnMuddle" is refused
    // after "unmuddle", but "Edit" may be registered once.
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
    // Read now, because c is null after the move.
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
    // A window keeps a plain pointer to its class, which erasing the record would leave dangling.
    for (HWND hwnd : LiveWindows)
        if (hwnd->cls == c)
            return FALSE;  // still in use, as on Windows
    Classes.erase(
        std::find_if(Classes.begin(), Classes.end(),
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
    // Leaves the members not copied below, such as the menu name, zero.
    memset(wc, 0, sizeof *wc);
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbWndExtra = c->cbWndExtra;
    wc->hInstance = c->instance;
    wc->hIcon = c->icon;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    // Points into the class record, so the caller may use it only until the class is unregistered.
    wc->lpszClassName = c->name.c_str();
    return TRUE;
}

// Gives the name in the case it was registered with, cut to fit: a buffer of 5 receives "List" for
// a "ListBox", and 4 is returned.
int WINAPI GetClassNameA(HWND hwnd, LPSTR buffer, int size)
{
    HWND__ *w = Live(hwnd);
    return w ? CopyText(w->cls->name, buffer, size) : 0;
}
