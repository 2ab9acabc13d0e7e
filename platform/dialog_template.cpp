// Dialogs from the resource table: CreateDialogParam, finding a template by
// name (without regard to case), dialog units to pixels from the dialog
// font, DS_ABSALIGN and owner-relative placement, DS_CENTER, MapDialogRect
// and GetDialogBaseUnits. A template's CLASS makes the dialog a window of
// that class; without one it is a "#32770" dialog run by DefDlgProc. Leaves
// out menus in templates and DS_CONTROL child dialogs.
#include "window_record.h"
#include "../resource_table.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <stdio.h>
#include <strings.h>

namespace {

const char AVERAGE_WIDTH_TEXT[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
const int AVERAGE_WIDTH_CHARS = 52;
const int SCREEN_DPI = 96;   // points to pixels, as Windows at normal size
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

QRect ScreenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

}  // namespace

void DialogBaseUnits(const QFont &font, int *unitX, int *unitY)
{
    QFontMetrics fm(font);
    int width = fm.horizontalAdvance(QLatin1String(AVERAGE_WIDTH_TEXT));
    *unitX = (width + AVERAGE_WIDTH_CHARS / 2) / AVERAGE_WIDTH_CHARS;
    *unitY = fm.height();
}

int DialogToPixelsX(const HWND__ *w, int x)
{
    int ux, uy;
    DialogBaseUnits(w->font, &ux, &uy);
    return MulDiv(x, ux, 4);
}

int DialogToPixelsY(const HWND__ *w, int y)
{
    int ux, uy;
    DialogBaseUnits(w->font, &ux, &uy);
    return MulDiv(y, uy, 8);
}

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT rect)
{
    HWND__ *w = Live(hDlg);
    if (!w || !rect)
        return FALSE;
    rect->left = DialogToPixelsX(w, rect->left);
    rect->right = DialogToPixelsX(w, rect->right);
    rect->top = DialogToPixelsY(w, rect->top);
    rect->bottom = DialogToPixelsY(w, rect->bottom);
    return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void)
{
    EnsureQt();
    int ux, uy;
    DialogBaseUnits(SystemFont(), &ux, &uy);
    return MAKELONG(ux, uy);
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
        style |= WS_CAPTION;   // as CreateWindowEx will make it
    QFont font = TemplateFont(dlg);
    int ux, uy;
    DialogBaseUnits(font, &ux, &uy);
    QRect client(MulDiv(dlg->x, ux, 4), MulDiv(dlg->y, uy, 8), MulDiv(dlg->cx, ux, 4), MulDiv(dlg->cy, uy, 8));
    if (style & DS_CENTER) {
        client.moveCenter(ScreenArea().center());
    } else if (!(style & DS_ABSALIGN) && owner && owner->widget) {
        client.translate(ClientRectOf(owner).topLeft());
    }
    HWND__ probe{};
    probe.style = style;
    probe.exStyle = exStyle;
    QRect frame = FrameRectForClient(&probe, client);

    HWND hwnd = CreateWindowExA(exStyle, dlg->className ? dlg->className : "#32770", dlg->caption, style,
                                frame.x(), frame.y(), frame.width(), frame.height(), owner, nullptr, instance,
                                reinterpret_cast<LPVOID>(param));
    if (!hwnd)
        return nullptr;
    hwnd->isDialog = true;
    hwnd->dlgProc = proc;
    hwnd->font = font;
    if (hwnd->client)
        hwnd->client->setFont(font);

    for (int i = 0; i < dlg->itemCount; ++i) {
        const ResDialogItem &item = dlg->items[i];
        HWND control = CreateWindowExA(item.exStyle, item.className, item.text, item.style | WS_CHILD,
                                       MulDiv(item.x, ux, 4), MulDiv(item.y, uy, 8), MulDiv(item.cx, ux, 4),
                                       MulDiv(item.cy, uy, 8), hwnd, HMENU(INT_PTR(WORD(item.id))), instance,
                                       nullptr);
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
        SetFocus(first);   // the dialog is hidden: kept for its activation
}

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param)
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
