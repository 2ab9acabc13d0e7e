// Dialogs from the resource table: CreateDialogParam, finding a template by
// name (without regard to case), dialog units to pixels from the dialog
// font, DS_ABSALIGN and owner-relative placement, MapDialogRect
// and GetDialogBaseUnits. A template's CLASS makes the dialog a window of
// that class; without one it is a "#32770" dialog run by DefDlgProc. Leaves
// out menus in templates and DS_CONTROL child dialogs.
#include "window_record.h"
#include "../resource_table.h"

#include <QFontMetrics>
#include <QWidget>

#include <stdio.h>
#include <strings.h>

namespace {

const char AVERAGE_WIDTH_TEXT[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
const int AVERAGE_WIDTH_CHARS = 52;
const int SCREEN_DPI = 96;  // points to pixels, as Windows at normal size
const int RESOURCE_NAME_SIZE = 16;

// a * b / c rounded half away from zero, as Windows' MulDiv.
int MulDiv(int a, int b, int c)
{
    long long p = (long long)a * b;
    long long half = c / 2;
    return int(p >= 0 ? (p + half) / c : (p - half) / c);
}

QFont TemplateFont(const ResDialog *dlg)
{
    if (!dlg->fontName)
        return SystemFont();
    QFont f(QString::fromLatin1(dlg->fontName));
    f.setPixelSize(MulDiv(dlg->fontSize, SCREEN_DPI, 72));
    return f;
}

// A font's dialog base units in pixels: its average character width and its height.
struct BaseUnits {
    int x, y;
};

BaseUnits BaseUnitsOf(const QFont &font)
{
    QFontMetrics fm(font);
    int width = fm.horizontalAdvance(QLatin1String(AVERAGE_WIDTH_TEXT));
    return {(width + AVERAGE_WIDTH_CHARS / 2) / AVERAGE_WIDTH_CHARS, fm.height()};
}

int DialogToPixelsX(BaseUnits units, int x)
{
    return MulDiv(x, units.x, 4);
}

int DialogToPixelsY(BaseUnits units, int y)
{
    return MulDiv(y, units.y, 8);
}

QRect DialogToPixels(BaseUnits units, int x, int y, int cx, int cy)
{
    return QRect(DialogToPixelsX(units, x), DialogToPixelsY(units, y), DialogToPixelsX(units, cx),
                 DialogToPixelsY(units, cy));
}

}  // namespace

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT rect)
{
    HWND__ *w = Live(hDlg);
    if (!w || !rect)
        return FALSE;
    BaseUnits units = BaseUnitsOf(w->font);
    rect->left = DialogToPixelsX(units, rect->left);
    rect->right = DialogToPixelsX(units, rect->right);
    rect->top = DialogToPixelsY(units, rect->top);
    rect->bottom = DialogToPixelsY(units, rect->bottom);
    return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void)
{
    EnsureQt();
    BaseUnits units = BaseUnitsOf(SystemFont());
    return MAKELONG(units.x, units.y);
}

const ResDialog *FindTemplate(LPCSTR name)
{
    if (!name)
        return nullptr;
    char number[RESOURCE_NAME_SIZE];
    if (IS_INTRESOURCE(name)) {
        snprintf(number, sizeof number, "%u", unsigned(LOWORD(name)));
        name = number;
    }
    for (int i = 0; i < ResDialogCount; ++i)
        if (strcasecmp(ResDialogs[i].name, name) == 0)
            return &ResDialogs[i];
    return nullptr;
}

HWND FirstTabStop(HWND dialog)
{
    for (HWND c : dialog->children)
        if ((c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED))
            return c;
    return nullptr;
}

HWND BuildDialog(HINSTANCE instance, const ResDialog *dlg, HWND owner, DLGPROC proc, LPARAM param)
{
    EnsureQt();
    DWORD style = dlg->style & ~DWORD(WS_VISIBLE);
    DWORD exStyle = (dlg->style & DS_MODALFRAME) ? DWORD(WS_EX_DLGMODALFRAME) : 0;
    if (!(style & (WS_CHILD | WS_POPUP)))
        style |= WS_CAPTION;  // as CreateWindowEx will make it
    QFont font = TemplateFont(dlg);
    BaseUnits units = BaseUnitsOf(font);
    QRect client = DialogToPixels(units, dlg->x, dlg->y, dlg->cx, dlg->cy);
    if (!(style & DS_ABSALIGN) && owner && owner->widget)
        client.translate(ClientRectOf(owner).topLeft());
    QRect frame = FrameRectForClient(style, exStyle, client);

    HWND hwnd = CreateWindowExA(exStyle, dlg->className ? dlg->className : "#32770", dlg->caption,
                                style, frame.x(), frame.y(), frame.width(), frame.height(), owner,
                                nullptr, instance, reinterpret_cast<LPVOID>(param));
    if (!hwnd)
        return nullptr;
    hwnd->isDialog = true;
    hwnd->dlgProc = proc;
    hwnd->font = font;
    if (hwnd->client)
        hwnd->client->setFont(font);

    for (int i = 0; i < dlg->itemCount; ++i) {
        const ResDialogItem &item = dlg->items[i];
        QRect r = DialogToPixels(units, item.x, item.y, item.cx, item.cy);
        HWND control = CreateWindowExA(item.exStyle, item.className, item.text,
                                       item.style | WS_CHILD, r.x(), r.y(), r.width(), r.height(),
                                       hwnd, HMENU(INT_PTR(WORD(item.id))), instance, nullptr);
        if (!control) {
            DestroyWindow(hwnd);
            return nullptr;
        }
    }
    NameControls(hwnd);
    InitDialog(hwnd, param);
    return Live(hwnd);
}

void InitDialog(HWND dialog, LPARAM param)
{
    // The template's default button is the dialog's default id from the start.
    for (HWND c : dialog->children)
        if (!dialog->defId && IsPushButton(c) && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            dialog->defId = c->id;
    HWND first = FirstTabStop(dialog);
    if (SendMessageA(dialog, WM_INITDIALOG, WPARAM(first), param) && first && Live(first))
        SetFocus(first);  // the dialog is hidden: kept for its activation
}

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc,
                               LPARAM param)
{
    const ResDialog *dlg = FindTemplate(name);
    if (!dlg) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    HWND owner = parent && Live(parent) ? TopLevelOf(parent) : nullptr;
    HWND hwnd = BuildDialog(instance, dlg, owner, proc, param);
    if (hwnd && (dlg->style & WS_VISIBLE))
        ShowWindow(hwnd, SW_SHOWNORMAL);
    return hwnd;
}
