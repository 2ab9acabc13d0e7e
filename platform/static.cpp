// The STATIC control class on a QLabel: SS_LEFT (wrapping words), SS_ICON
// (the text names an icon resource, shown at 32 x 32) and STM_SETICON.
// Leaves out the other static styles (shown as SS_LEFT) and bitmaps.
#include "window_record.h"

#include <QLabel>

static const int ICON_SIZE = 32;

static QLabel *LabelOf(HWND hwnd)
{
    return static_cast<QLabel *>(hwnd->widget);
}

static DWORD TypeOf(const HWND__ *w)
{
    return w->style & SS_TYPEMASK;
}

static void ShowIcon(HWND hwnd, HICON icon)
{
    QLabel *label = LabelOf(hwnd);
    label->setPixmap(icon ? IconPixmap(icon, ICON_SIZE, label->devicePixelRatioF())
                          : QPixmap());  // sharp at the desktop's scale
    label->setProperty("unmuddleIcon", QVariant::fromValue(quintptr(icon)));
    label->setFixedSize(ICON_SIZE, ICON_SIZE);  // an icon control takes the icon's size
}

static void ShowText(HWND hwnd)
{
    QLabel *label = LabelOf(hwnd);
    if (TypeOf(hwnd) == SS_ICON) {
        HICON icon = hwnd->text.empty() ? nullptr : LoadIconA(hwnd->instance, hwnd->text.c_str());
        ShowIcon(hwnd, icon);
        label->setAccessibleName(QString());
        return;
    }
    label->setText(FromBytes(hwnd->text));
}

QWidget *CreateStaticWidget(HWND hwnd, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(TypeOf(hwnd) != SS_ICON);
    hwnd->widget = label;  // ShowText reads it
    ShowText(hwnd);
    return label;
}

LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETTEXT:
        hwnd->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        ShowText(hwnd);
        return TRUE;
    case STM_SETICON: {
        HICON old = HICON(LabelOf(hwnd)->property("unmuddleIcon").value<quintptr>());
        ShowIcon(hwnd, HICON(wParam));
        return LRESULT(old);
    }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
