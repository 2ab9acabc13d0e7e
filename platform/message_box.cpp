// MessageBox: a real "#32770" dialog window titled with the caption, holding
// the MB_ICONHAND icon control, a static text control with id 0xFFFF that
// holds the text, and the IDOK button of MB_OK, run modally. To
// accessibility it is an alert named by its title with the text as its
// description. Leaves out the other MB_ types and icons (the program uses
// none; they show as MB_OK without an icon) and owner-less task modality.
#include "window_record.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

const int MSGBOX_TEXT_ID = 0xFFFF;
const int MSGBOX_ICON_ID = 20;
const int MARGIN = 12;  // pixels around and between the parts
const int ICON_SIZE = 32;
const int BUTTON_WIDTH = 72;
const int BUTTON_HEIGHT = 26;
const int TEXT_WIDTH_SHARE = 5;  // the text wraps at this many eighths of the screen's width

INT_PTR CALLBACK MessageBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg != WM_COMMAND)
        return FALSE;  // WM_INITDIALOG: the focus is already on the button
    // Escape or Close, without a Cancel button, answers OK.
    int id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL) {
        EndDialog(hwnd, IDOK);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    EnsureQt();
    if (!text)
        text = "";
    if (!caption)
        caption = "Error";
    HWND ownerTop = owner && Live(owner) ? TopLevelOf(owner) : nullptr;
    bool hasIcon = (type & MB_ICONMASK) == MB_ICONHAND;

    // Lay it out in pixels from the text's size.
    QFontMetrics fm(SystemFont());
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    int maxTextWidth = screen.width() * TEXT_WIDTH_SHARE / 8;
    QRect textSize = fm.boundingRect(QRect(0, 0, maxTextWidth, screen.height()),
                                     Qt::TextWordWrap | Qt::AlignLeft, QString::fromLatin1(text));
    int textLeft = MARGIN + (hasIcon ? ICON_SIZE + MARGIN : 0);
    int textW = textSize.width() + 2;
    int textH = std::max(textSize.height(), fm.height());
    int partsH = std::max(textH, hasIcon ? ICON_SIZE : 0);
    int textTop = MARGIN + (partsH - textH) / 2;
    int captionW = fm.horizontalAdvance(QString::fromLatin1(caption)) + 3 * ICON_SIZE;
    int clientW = std::max({textLeft + textW + MARGIN, BUTTON_WIDTH + 2 * MARGIN, captionW});
    int buttonTop = MARGIN + partsH + MARGIN;
    int clientH = buttonTop + BUTTON_HEIGHT + MARGIN;

    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    QRect client(0, 0, clientW, clientH);
    client.moveCenter(screen.center());
    QRect frame = FrameRectForClient(style, WS_EX_DLGMODALFRAME, client);
    HWND box = CreateWindowExA(WS_EX_DLGMODALFRAME, "#32770", caption, style, frame.x(), frame.y(),
                               frame.width(), frame.height(), ownerTop, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    if (!box)
        return 0;
    box->isDialog = true;
    box->dlgProc = MessageBoxProc;
    box->alert = true;
    box->widget->setAccessibleName(QString::fromLatin1(caption));
    box->widget->setAccessibleDescription(QString::fromLatin1(text));

    HINSTANCE module = GetModuleHandleA(nullptr);
    if (hasIcon) {
        HWND icon = CreateWindowExA(0, "STATIC", "", SS_ICON | WS_CHILD | WS_VISIBLE, MARGIN,
                                    MARGIN + (partsH - ICON_SIZE) / 2, ICON_SIZE, ICON_SIZE, box,
                                    HMENU(INT_PTR(MSGBOX_ICON_ID)), module, nullptr);
        SendMessageA(icon, STM_SETICON, WPARAM(LoadIconA(nullptr, IDI_HAND)), 0);
    }
    CreateWindowExA(0, "STATIC", text, SS_LEFT | WS_CHILD | WS_VISIBLE | WS_GROUP, textLeft,
                    textTop, textW, textH, box, HMENU(INT_PTR(MSGBOX_TEXT_ID)), module, nullptr);
    HWND ok = CreateWindowExA(0, "BUTTON", "OK",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON,
                              (clientW - BUTTON_WIDTH) / 2, buttonTop, BUTTON_WIDTH, BUTTON_HEIGHT,
                              box, HMENU(INT_PTR(IDOK)), module, nullptr);
    InitDialog(box, 0);
    if (ok)
        box->savedFocus = ok;
    return int(RunModalDialog(box, ownerTop));
}
