// Top-level windows on screen: a frameless Qt window with the border and the
// caption drawn by the layer (system-menu box, centred title, minimise and
// maximise boxes), moved through the window system when the caption is
// dragged. The desktop's own title bar is not used, so the system menu works
// the same under any window manager or none. Leaves out sizing borders.
#include "window_record.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

namespace {

const int CAPTION_HEIGHT = 18;  // pixels, the line under it not counted
const int DIALOG_FRAME = 4;     // modal dialog frame: black, colour, colour, black
const int THIN_FRAME = 1;

int FrameWidth(DWORD style, DWORD exStyle)
{
    if ((exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME ||
        (style & WS_THICKFRAME))
        return DIALOG_FRAME;
    return (style & WS_BORDER) ? THIN_FRAME : 0;
}

int FrameWidth(const HWND__ *w)
{
    return FrameWidth(w->style, w->exStyle);
}

bool HasCaption(DWORD style)
{
    return (style & WS_CAPTION) == WS_CAPTION;
}

bool HasCaption(const HWND__ *w)
{
    return HasCaption(w->style);
}

int CaptionSpace(DWORD style)
{
    return HasCaption(style) ? CAPTION_HEIGHT + 1 : 0;
}

int CaptionSpace(const HWND__ *w)
{
    return CaptionSpace(w->style);
}

bool Active(HWND hwnd)
{
    return ActiveHwnd == hwnd;
}

enum class BoxKind { Menu, Minimize, Maximize };

// One of the caption's boxes, a button to accessibility as well.
class CaptionBox : public QAbstractButton {
public:
    CaptionBox(HWND hwnd, BoxKind kind, QWidget *parent)
        : QAbstractButton(parent), hwnd(hwnd), kind(kind)
    {
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(CAPTION_HEIGHT, CAPTION_HEIGHT);
        static const char *const names[] = {"System Menu", "Minimize", "Maximize"};
        setAccessibleName(QString::fromLatin1(names[int(kind)]));
        if (kind == BoxKind::Menu) {
            connect(this, &QAbstractButton::pressed, this, [this] {
                // Pressed with the mouse, or by a screen reader with no button down.
                QueueInput(this->hwnd, WM_SYSCOMMAND, SC_MOUSEMENU,
                           QGuiApplication::mouseButtons() != Qt::NoButton ? 0 : MENU_NOT_BY_INPUT);
            });
        } else {
            connect(this, &QAbstractButton::clicked, this, [this] {
                QueueInput(this->hwnd, WM_SYSCOMMAND,
                           this->kind == BoxKind::Minimize ? SC_MINIMIZE : SC_MAXIMIZE, 0);
            });
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QRect r = rect();
        p.fillRect(r, FaceColor);
        if (kind == BoxKind::Menu) {
            // The bar of the classic system-menu box, with its shadow.
            int barW = r.width() - 7, barH = 3;
            QRect bar(3, (r.height() - barH) / 2, barW, barH);
            p.fillRect(bar.translated(1, 1), ShadowColor);
            p.fillRect(bar, Qt::white);
            FillOutline(p, bar, Qt::black);
            return;
        }
        bool down = isDown();
        QColor light = down ? ShadowColor : QColor(Qt::white),
               dark = down ? QColor(Qt::white) : ShadowColor;
        FillHLine(p, 0, r.width() - 2, 0, light);
        FillVLine(p, 0, 0, r.height() - 2, light);
        FillHLine(p, 1, r.width() - 1, r.height() - 1, dark);
        FillVLine(p, r.width() - 1, 1, r.height() - 1, dark);
        int cx = r.width() / 2 + (down ? 1 : 0), cy = r.height() / 2 + (down ? 1 : 0);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        const int half = 4;
        QPolygon arrow;
        if (kind == BoxKind::Minimize)
            arrow << QPoint(cx - half, cy - 2) << QPoint(cx + half, cy - 2) << QPoint(cx, cy + 2);
        else
            arrow << QPoint(cx - half, cy + 2) << QPoint(cx + half, cy + 2) << QPoint(cx, cy - 2);
        p.drawPolygon(arrow);
    }

private:
    HWND hwnd;
    BoxKind kind;
};

}  // namespace

// The caption: drawn by the layer, dragged to move the window.
class CaptionBar : public QWidget {
public:
    CaptionBar(HWND hwnd, QWidget *parent) : QWidget(parent), hwnd(hwnd)
    {
        setFocusPolicy(Qt::NoFocus);
        if (hwnd->style & WS_SYSMENU)
            menuBox = new CaptionBox(hwnd, BoxKind::Menu, this);
        if (hwnd->style & WS_MINIMIZEBOX)
            minBox = new CaptionBox(hwnd, BoxKind::Minimize, this);
        if (hwnd->style & WS_MAXIMIZEBOX)
            maxBox = new CaptionBox(hwnd, BoxKind::Maximize, this);
    }

    QWidget *menuBox = nullptr;
    HWND hwnd;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        int x = width();
        if (maxBox) {
            x -= CAPTION_HEIGHT;
            maxBox->move(x, 0);
            x -= 1;
        }
        if (minBox) {
            x -= CAPTION_HEIGHT;
            minBox->move(x, 0);
        }
        if (menuBox)
            menuBox->move(0, 0);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        bool active = Active(hwnd);
        int left = menuBox ? CAPTION_HEIGHT + 1 : 0;
        int right =
            width() - ((minBox ? CAPTION_HEIGHT + 1 : 0) + (maxBox ? CAPTION_HEIGHT + 1 : 0));
        p.fillRect(QRect(0, 0, width(), CAPTION_HEIGHT),
                   active ? CaptionColor : InactiveCaptionColor);
        FillHLine(p, 0, width() - 1, CAPTION_HEIGHT, Qt::black);
        if (menuBox)
            FillVLine(p, CAPTION_HEIGHT, 0, CAPTION_HEIGHT - 1, Qt::black);
        if (minBox || maxBox)
            FillVLine(p, right, 0, CAPTION_HEIGHT - 1, Qt::black);
        if (minBox && maxBox)
            FillVLine(p, right + CAPTION_HEIGHT + 1, 0, CAPTION_HEIGHT - 1, Qt::black);
        p.setPen(active ? Qt::white : Qt::black);
        p.setFont(SystemFont());
        QRect title(left, 0, right - left, CAPTION_HEIGHT);
        p.drawText(
            title, Qt::AlignCenter | Qt::TextSingleLine,
            p.fontMetrics().elidedText(FromBytes(hwnd->text), Qt::ElideRight, title.width() - 4));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        QWindow *window = this->window()->windowHandle();
        dragging = !(window && window->startSystemMove());
        // No window manager to move it: follow the mouse ourselves.
        offset = event->globalPosition().toPoint() - this->window()->pos();
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (dragging && (event->buttons() & Qt::LeftButton))
            window()->move(event->globalPosition().toPoint() - offset);
    }

    void mouseReleaseEvent(QMouseEvent *) override { dragging = false; }

private:
    QWidget *minBox = nullptr;
    QWidget *maxBox = nullptr;
    bool dragging = false;
    QPoint offset;
};

// An owned window (a message box, a dialog) has no task bar button of its
// own on Windows. Some window managers leave it one unless the window asks
// for none (icewm; xfwm4 takes a transient off by itself), so it asks, while
// still unmapped: Qt then keeps the state it finds when it maps the window.
static void SkipTaskbar(QWidget *window)
{
    // Wayland has no task bar state to ask for; offscreen, there is no task bar.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    auto atom = [c](const char *name) {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return a;
    };
    const xcb_atom_t state = atom("_NET_WM_STATE"), skip = atom("_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
        return;
    xcb_change_property(c, XCB_PROP_MODE_APPEND, xcb_window_t(window->winId()), state,
                        XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(c);
}

// The whole window: border, caption and the client area that holds the controls.
class FrameWidget : public QWidget {
public:
    FrameWidget(HWND hwnd, QWidget *owner)
        : QWidget(owner, (owner ? Qt::Dialog : Qt::Window) | Qt::FramelessWindowHint), hwnd(hwnd)
    {
        setFocusPolicy(Qt::NoFocus);
        client = new QWidget(this);
        client->setAutoFillBackground(true);
        if (HasCaption(hwnd))
            caption = new CaptionBar(hwnd, this);
    }

    HWND hwnd;
    QWidget *client;
    CaptionBar *caption = nullptr;
    HICON shownIcon = nullptr;  // the icon the desktop was given last

protected:
    void resizeEvent(QResizeEvent *) override
    {
        int b = FrameWidth(hwnd);
        int top = b;
        if (caption) {
            caption->setGeometry(b, b, width() - 2 * b, CAPTION_HEIGHT + 1);
            top += CAPTION_HEIGHT + 1;
        }
        client->setGeometry(b, top, width() - 2 * b, height() - top - b);
    }

    // Sent before the window is mapped, when the desktop reads its state.
    void showEvent(QShowEvent *) override
    {
        if (parentWidget())
            SkipTaskbar(this);
    }

    void paintEvent(QPaintEvent *) override
    {
        int b = FrameWidth(hwnd);
        if (b == 0)
            return;
        QPainter p(this);
        // Nested fills rather than rings: whatever the scale rounds to,
        // no pixel between the rings and the client is left unpainted.
        QRect r = rect();
        p.fillRect(r, Qt::black);
        if (b == DIALOG_FRAME) {
            p.fillRect(r.adjusted(1, 1, -1, -1),
                       Active(hwnd) ? CaptionColor : InactiveCaptionColor);
            p.fillRect(r.adjusted(b - 1, b - 1, 1 - b, 1 - b), Qt::black);
        }
    }
};

// The desktop shows a window's icon at many sizes (task bar, switcher,
// dock): each is the icon scaled pixel for pixel, as the installed icons are.
static QIcon DesktopIcon(HICON icon)
{
    static const int SIZES[] = {16, 24, 32, 48, 64, 128, 256};
    QSize largest(32, 32);
    for (const QSize &size : icon->icon.availableSizes())
        largest = largest.expandedTo(size);
    QPixmap source = icon->icon.pixmap(largest);
    QIcon result;
    for (int size : SIZES)
        result.addPixmap(source.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    return result;
}

static void ShowTitleAndIcon(FrameWidget *frame)
{
    HWND hwnd = frame->hwnd;
    QString title = FromBytes(hwnd->text);
    if (frame->windowTitle() != title) {
        frame->setWindowTitle(title);
        frame->setWindowIconText(title);  // what a task bar shows beside the icon
    }
    if (hwnd->icon && hwnd->icon != frame->shownIcon) {
        frame->setWindowIcon(DesktopIcon(hwnd->icon));
        frame->shownIcon = hwnd->icon;
    }
}

QWidget *CreateFrame(HWND hwnd, QWidget *ownerWidget)
{
    auto *frame = new FrameWidget(hwnd, ownerWidget);
    hwnd->client = frame->client;
    ShowTitleAndIcon(frame);
    if (frame->caption) {
        MapWidget(frame->caption, hwnd);
        frame->caption->setAccessibleName(frame->windowTitle());
    }
    return frame;
}

QRect FrameRectForClient(DWORD style, DWORD exStyle, const QRect &client)
{
    int b = FrameWidth(style, exStyle);
    return client.adjusted(-b, -b - CaptionSpace(style), b, b);
}

QRect ClientRectOf(const HWND__ *w)
{
    int b = FrameWidth(w);
    return w->widget->geometry().adjusted(b, b + CaptionSpace(w), -b, -b);
}

void UpdateCaption(HWND hwnd)
{
    auto *frame = dynamic_cast<FrameWidget *>(hwnd->widget);
    if (!frame)
        return;
    ShowTitleAndIcon(frame);
    if (frame->caption) {
        frame->caption->setAccessibleName(frame->windowTitle());
        frame->caption->update();
    }
    frame->update();
}

QPoint SystemMenuPosition(HWND hwnd)
{
    auto *frame = dynamic_cast<FrameWidget *>(hwnd->widget);
    if (!frame)
        return QPoint();
    if (frame->caption)
        return frame->caption->mapToGlobal(QPoint(0, CAPTION_HEIGHT + 1));
    return frame->mapToGlobal(QPoint(0, 0));
}

bool IsCaptionBar(const QObject *object)
{
    return dynamic_cast<const CaptionBar *>(object) != nullptr;
}

bool IsFrame(const QObject *object)
{
    return dynamic_cast<const FrameWidget *>(object) != nullptr;
}
