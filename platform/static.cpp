// The STATIC control class on a QLabel: SS_LEFT, SS_CENTER and SS_RIGHT
// (wrapping words), SS_LEFTNOWORDWRAP and SS_SIMPLE, SS_ICON (the text names
// an icon resource, shown at 32 x 32), and the black, grey and white
// rectangles and frames. Leaves out SS_NOTIFY and bitmaps.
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
    label->setPixmap(icon ? IconPixmap(icon, ICON_SIZE) : QPixmap());
    label->setProperty("unmuddleIcon", QVariant::fromValue(quintptr(icon)));
    label->setFixedSize(ICON_SIZE, ICON_SIZE);   // an icon control takes the icon's size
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
    DWORD type = TypeOf(hwnd);
    switch (type) {
    case SS_CENTER:
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        break;
    case SS_RIGHT:
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        label->setWordWrap(true);
        break;
    case SS_ICON:
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        break;
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
        static const char *const colours[] = {"black", "#808080", "white"};
        int shade = int((type - SS_BLACKRECT) % 3);
        bool frame = type >= SS_BLACKFRAME;
        label->setStyleSheet(QString::fromLatin1(frame ? "QLabel { border: 1px solid %1; }" : "QLabel { background: %1; }")
                                 .arg(QLatin1String(colours[shade])));
        break;
    }
    case SS_LEFTNOWORDWRAP:
    case SS_SIMPLE:
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        break;
    default:   // SS_LEFT, and the styles not supported shown as it
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        break;
    }
    hwnd->widget = label;   // ShowText reads it
    if (type < SS_BLACKRECT || type > SS_WHITEFRAME)
        ShowText(hwnd);
    return label;
}

LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETTEXT:
        hwnd->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        if (TypeOf(hwnd) < SS_BLACKRECT || TypeOf(hwnd) > SS_WHITEFRAME)
            ShowText(hwnd);
        return TRUE;
    case STM_SETICON: {
        HICON old = HICON(LabelOf(hwnd)->property("unmuddleIcon").value<quintptr>());
        ShowIcon(hwnd, HICON(wParam));
        return LRESULT(old);
    }
    case STM_GETICON:
        return LRESULT(LabelOf(hwnd)->property("unmuddleIcon").value<quintptr>());
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
