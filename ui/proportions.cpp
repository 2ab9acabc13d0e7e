// Keeps a dialog that names no font in the proportions it has at 96 DPI.
// A template without a font is laid out in the System font's metrics, and
// Wine's System font grows in height with the screen's DPI but not in width:
// at 192 DPI its dialog units come out 14 by 64 pixels, where 96 DPI gives
// 7 by 16, and the main window is cut off by the foot of the screen.
#include "unmuddle.h"

#ifdef _WIN32
#include <stdlib.h>

// The System font's cell at 96 DPI, 7 by 16 pixels: the ratio of the
// vertical dialog unit to the horizontal one that every platform gives there.
#define UNIT_HEIGHT_PER_WIDTH_NUM 16
#define UNIT_HEIGHT_PER_WIDTH_DEN 7

void KeepDialogProportions(HWND dialog, LPCSTR templateName)
{
    RECT unit = {0, 0, 4, 8};  // one character cell in dialog units
    if (!MapDialogRect(dialog, &unit) || unit.bottom <= 0)
        return;
    int have = unit.bottom;
    int want = MulDiv(unit.right, UNIT_HEIGHT_PER_WIDTH_NUM, UNIT_HEIGHT_PER_WIDTH_DEN);
    if (abs(have - want) * 10 <= want)
        return;  // within a tenth: Windows itself, and Wine at 96 DPI

    // The window's own size and place come from the template: the system may
    // already have cut a window too tall for the screen.
    HINSTANCE instance = (HINSTANCE)GetWindowLongPtr(dialog, GWLP_HINSTANCE);
    HRSRC found = FindResource(instance, templateName, RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(instance, found) : NULL;
    const DLGTEMPLATE *t = loaded ? (const DLGTEMPLATE *)LockResource(loaded) : NULL;
    if (!t || HIWORD(t->style) == 0xFFFF)  // none, or an extended template, which names a font
        return;

    // Only the vertical unit is wrong; the horizontal one follows the DPI.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        MapWindowPoints(NULL, dialog, (POINT *)&r, 2);
        int top = MulDiv(r.top, want, have);
        int bottom = MulDiv(r.bottom, want, have);
        MoveWindow(c, r.left, top, r.right - r.left, bottom - top, FALSE);
    }

    // The template's x and y place the client area: on the screen with
    // DS_ABSALIGN, else in the owner's client area.
    POINT origin = {0, 0}, client = {0, 0};
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (!(t->style & DS_ABSALIGN) && owner)
        ClientToScreen(owner, &origin);
    ClientToScreen(dialog, &client);
    RECT frame;
    SetRect(&frame, 0, 0, MulDiv(t->cx, unit.right, 4), MulDiv(t->cy, want, 8));
    OffsetRect(&frame, client.x, origin.y + MulDiv(t->y, want, 8));
    AdjustWindowRectEx(&frame, (DWORD)GetWindowLong(dialog, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLong(dialog, GWL_EXSTYLE));
    SetWindowPos(dialog, NULL, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
}
#else
// The layer lays dialogs out in its own font's metrics, which keep theirs.
void KeepDialogProportions(HWND dialog, LPCSTR templateName)
{
    (void)dialog;
    (void)templateName;
}
#endif
