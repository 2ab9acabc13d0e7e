// MessageBox: a real "#32770" dialog window titled with the caption, holding
// an icon control, a static text control with id 0xFFFF that holds the text,
// and the buttons of the MB_ type with their IDOK.. ids, run modally. To
// accessibility it is an alert named by its title with the text as its
// description. Leaves out MB_HELP, MB_SYSTEMMODAL and owner-less task modality.
#include "window_record.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

const int MSGBOX_TEXT_ID = 0xFFFF;
const int MSGBOX_ICON_ID = 20;
const int MARGIN = 12;          // pixels around and between the parts
const int ICON_SIZE = 32;
const int BUTTON_WIDTH = 72;
const int BUTTON_HEIGHT = 26;
const int MAX_BUTTONS = 3;
const int TEXT_WIDTH_SHARE = 5; // the text wraps at this many eighths of the screen's width

struct ButtonSet {
    int ids[MAX_BUTTONS];
    int count;
};

ButtonSet ButtonsFor(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, IDCANCEL}, 2};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, IDRETRY, IDIGNORE}, 3};
    case MB_YESNOCANCEL: return {{IDYES, IDNO, IDCANCEL}, 3};
    case MB_YESNO: return {{IDYES, IDNO}, 2};
    case MB_RETRYCANCEL: return {{IDRETRY, IDCANCEL}, 2};
    default: return {{IDOK}, 1};
    }
}

const char *ButtonText(int id)
{
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
    }
    return "";
}

LPCSTR IconFor(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    }
    return nullptr;
}

INT_PTR CALLBACK MessageBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG)
        return FALSE;   // the focus is already on the default button
    if (msg != WM_COMMAND)
        return FALSE;
    int id = LOWORD(wParam);
    if (id == IDCANCEL && !GetDlgItem(hwnd, IDCANCEL)) {
        // Escape or Close without a Cancel button answers OK if there is one.
        if (!GetDlgItem(hwnd, IDOK))
            return TRUE;
        id = IDOK;
    }
    if (id >= IDOK && id <= IDNO && GetDlgItem(hwnd, id)) {
        EndDialog(hwnd, id);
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
    ButtonSet buttons = ButtonsFor(type);
    int defaultIndex = int((type & MB_DEFMASK) >> 8);
    if (defaultIndex >= buttons.count)
        defaultIndex = 0;
    LPCSTR iconId = IconFor(type);

    // Lay it out in pixels from the text's size.
    QFontMetrics fm(SystemFont());
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    int maxTextWidth = screen.width() * TEXT_WIDTH_SHARE / 8;
    QRect textSize = fm.boundingRect(QRect(0, 0, maxTextWidth, screen.height()), Qt::TextWordWrap | Qt::AlignLeft,
                                     QString::fromLatin1(text));
    int textLeft = MARGIN + (iconId ? ICON_SIZE + MARGIN : 0);
    int textW = textSize.width() + 2;
    int textH = std::max(textSize.height(), fm.height());
    int partsH = std::max(textH, iconId ? ICON_SIZE : 0);
    int textTop = MARGIN + (partsH - textH) / 2;
    int buttonsW = buttons.count * BUTTON_WIDTH + (buttons.count - 1) * MARGIN;
    int captionW = fm.horizontalAdvance(QString::fromLatin1(caption)) + 3 * ICON_SIZE;
    int clientW = std::max({textLeft + textW + MARGIN, buttonsW + 2 * MARGIN, captionW});
    int buttonsTop = MARGIN + partsH + MARGIN;
    int clientH = buttonsTop + BUTTON_HEIGHT + MARGIN;

    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    HWND__ probe{};
    probe.style = style;
    probe.exStyle = WS_EX_DLGMODALFRAME;
    QRect client(0, 0, clientW, clientH);
    client.moveCenter(screen.center());
    QRect frame = FrameRectForClient(&probe, client);
    HWND box = CreateWindowExA(WS_EX_DLGMODALFRAME, "#32770", caption, style, frame.x(), frame.y(), frame.width(),
                               frame.height(), ownerTop, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!box)
        return 0;
    box->isDialog = true;
    box->dlgProc = MessageBoxProc;
    box->alert = true;
    box->widget->setAccessibleName(QString::fromLatin1(caption));
    box->widget->setAccessibleDescription(QString::fromLatin1(text));

    HINSTANCE module = GetModuleHandleA(nullptr);
    if (iconId) {
        HWND icon = CreateWindowExA(0, "STATIC", "", SS_ICON | WS_CHILD | WS_VISIBLE, MARGIN, MARGIN + (partsH - ICON_SIZE) / 2,
                                    ICON_SIZE, ICON_SIZE, box, HMENU(INT_PTR(MSGBOX_ICON_ID)), module, nullptr);
        SendMessageA(icon, STM_SETICON, WPARAM(LoadIconA(nullptr, iconId)), 0);
    }
    CreateWindowExA(0, "STATIC", text, SS_LEFT | WS_CHILD | WS_VISIBLE | WS_GROUP, textLeft, textTop, textW, textH, box,
                    HMENU(INT_PTR(MSGBOX_TEXT_ID)), module, nullptr);
    int x = (clientW - buttonsW) / 2;
    HWND defaultButton = nullptr;
    for (int i = 0; i < buttons.count; ++i, x += BUTTON_WIDTH + MARGIN) {
        DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                            (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND b = CreateWindowExA(0, "BUTTON", ButtonText(buttons.ids[i]), buttonStyle, x, buttonsTop, BUTTON_WIDTH,
                                 BUTTON_HEIGHT, box, HMENU(INT_PTR(buttons.ids[i])), module, nullptr);
        if (i == defaultIndex)
            defaultButton = b;
    }
    InitDialog(box, 0);
    if (defaultButton)
        box->savedFocus = defaultButton;
    return int(RunModalDialog(box, ownerTop));
}
