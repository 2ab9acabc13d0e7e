// The EDIT control class on a QLineEdit: ES_LEFT, ES_CENTER, WS_BORDER and
// WS_DISABLED; text as Latin-1 bytes; EM_SETSEL; EN_SETFOCUS, EN_KILLFOCUS,
// EN_UPDATE and EN_CHANGE. Leaves out the other edit styles and messages
// (the program sends none). Without ES_AUTOHSCROLL a Windows field stops
// taking text at its width; this one scrolls and takes it.
#include "window_record.h"

#include <QLineEdit>

#include <utility>

static const int EDIT_DEFAULT_LIMIT = 32767;  // characters, as on Windows

static QLineEdit *EditOf(HWND hwnd)
{
    return static_cast<QLineEdit *>(hwnd->widget);
}

QWidget *CreateEditWidget(HWND hwnd, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    DWORD style = hwnd->style;
    Qt::Alignment align = (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    edit->setAlignment(align | Qt::AlignVCenter);
    edit->setFocusPolicy(Qt::ClickFocus);  // Tab is the dialog manager's
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setMaxLength(EDIT_DEFAULT_LIMIT);
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { background: white; color: black; padding: 0px 1px;"
                       " selection-background-color: #000080; selection-color: white; %1 }"
                       "QLineEdit:disabled { color: #808080; }")
            .arg((style & WS_BORDER) ? QStringLiteral("border: 1px solid black;")
                                     : QStringLiteral("border: none;")));
    edit->setText(FromBytes(hwnd->text));
    QObject::connect(edit, &QLineEdit::textEdited, edit, [hwnd] {
        NotifyParent(hwnd, EN_UPDATE);
        NotifyParent(hwnd, EN_CHANGE);
    });
    return edit;
}

LRESULT CALLBACK EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    QLineEdit *edit = EditOf(hwnd);
    switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT: {
        LPCSTR text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        hwnd->text = text;
        edit->setText(FromBytes(text));
        edit->setModified(false);
        NotifyParent(hwnd, EN_UPDATE);
        NotifyParent(hwnd, EN_CHANGE);
        return TRUE;
    }
    case WM_GETTEXT:
        return CopyText(ToBytes(edit->text()), reinterpret_cast<LPSTR>(lParam), int(wParam));
    case WM_GETTEXTLENGTH: return LRESULT(edit->text().size());
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (msg == WM_KEYUP && wParam == VK_APPS)
            break;  // DefWindowProc makes it WM_CONTEXTMENU
        RedeliverKey(hwnd, msg, wParam, lParam);
        return 0;
    case WM_CHAR: RedeliverKey(hwnd, msg, wParam, lParam); return 0;
    case WM_SETFOCUS: NotifyParent(hwnd, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS:
        edit->deselect();
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case EM_SETSEL: {
        int length = int(edit->text().size());
        int start = int(INT_PTR(wParam));
        int end = int(lParam);
        if (start < 0) {
            edit->deselect();
            return 0;
        }
        if (end < 0 || end > length)
            end = length;
        if (start > length)
            start = length;
        if (end < start)
            std::swap(start, end);
        edit->setSelection(start, end - start);
        return 0;
    }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
