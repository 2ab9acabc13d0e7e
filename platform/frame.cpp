// Top-level windows on screen: a frameless Qt window with the border and the
// caption drawn by the layer (system-menu box, centred title, minimise and
// maximise boxes), moved through the window system when the caption is
// dragged. The desktop's own title bar is not used, so the system menu works
// the same under any window manager or none. Leaves out sizing borders.
#include "window_record.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

namespace {

const int CAPTION_HEIGHT = 18;    // pixels, the line under it not counted
const int DIALOG_FRAME = 4;       // modal dialog frame: black, colour, colour, black
const int THIN_FRAME = 1;

int FrameWidth(const HWND__ *w)
{
    if ((w->exStyle & WS_EX_DLGMODALFRAME) || (w->style & WS_CAPTION) == WS_DLGFRAME ||
        (w->style & WS_THICKFRAME))
        return DIALOG_FRAME;
    return (w->style & WS_BORDER) ? THIN_FRAME : 0;
}

bool HasCaption(const HWND__ *w)
{
    return (w->style & WS_CAPTION) == WS_CAPTION;
}

int CaptionSpace(const HWND__ *w)
{
    return HasCaption(w) ? CAPTION_HEIGHT + 1 : 0;
}

bool Active(HWND hwnd)
{
    return ActiveHwnd == hwnd;
}

enum class BoxKind { Menu, Minimize, Maximize };

// One of the caption's boxes, a button to accessibility as well.
class CaptionBox : public QAbstractButton {
public:
    CaptionBox(HWND hwnd, BoxKind kind, QWidget *parent) : QAbstractButton(parent), hwnd(hwnd), kind(kind)
    {
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(CAPTION_HEIGHT, CAPTION_HEIGHT);
        static const char *const names[] = {"System Menu", "Minimize", "Maximize"};
        setAccessibleName(QString::fromLatin1(names[int(kind)]));
        if (kind == BoxKind::Menu) {
            connect(this, &QAbstractButton::pressed, this, [this] {
                QueueInput(this->hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, 0);
            });
        } else {
            connect(this, &QAbstractButton::clicked, this, [this] {
                QueueInput(this->hwnd, WM_SYSCOMMAND, this->kind == BoxKind::Minimize ? SC_MINIMIZE : SC_MAXIMIZE, 0);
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
            p.setPen(Qt::black);
            p.drawRect(bar.adjusted(0, 0, -1, -1));
            return;
        }
        bool down = isDown();
        p.setPen(down ? ShadowColor : Qt::white);
        p.drawLine(0, 0, r.width() - 2, 0);
        p.drawLine(0, 0, 0, r.height() - 2);
        p.setPen(down ? Qt::white : ShadowColor);
        p.drawLine(1, r.height() - 1, r.width() - 1, r.height() - 1);
        p.drawLine(r.width() - 1, 1, r.width() - 1, r.height() - 1);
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
        int right = width() - ((minBox ? CAPTION_HEIGHT + 1 : 0) + (maxBox ? CAPTION_HEIGHT + 1 : 0));
        p.fillRect(QRect(0, 0, width(), CAPTION_HEIGHT), active ? CaptionColor : InactiveCaptionColor);
        p.setPen(Qt::black);
        p.drawLine(0, CAPTION_HEIGHT, width() - 1, CAPTION_HEIGHT);
        if (menuBox)
            p.drawLine(CAPTION_HEIGHT, 0, CAPTION_HEIGHT, CAPTION_HEIGHT - 1);
        if (minBox || maxBox)
            p.drawLine(right, 0, right, CAPTION_HEIGHT - 1);
        if (minBox && maxBox)
            p.drawLine(right + CAPTION_HEIGHT + 1, 0, right + CAPTION_HEIGHT + 1, CAPTION_HEIGHT - 1);
        p.setPen(active ? Qt::white : Qt::black);
        p.setFont(SystemFont());
        QRect title(left, 0, right - left, CAPTION_HEIGHT);
        p.drawText(title, Qt::AlignCenter | Qt::TextSingleLine,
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

    void mouseReleaseEvent(QMouseEvent *) override
    {
        dragging = false;
    }

private:
    QWidget *minBox = nullptr;
    QWidget *maxBox = nullptr;
    bool dragging = false;
    QPoint offset;
};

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

    void paintEvent(QPaintEvent *) override
    {
        int b = FrameWidth(hwnd);
        if (b == 0)
            return;
        QPainter p(this);
        QRect r = rect();
        p.setPen(Qt::black);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (b == DIALOG_FRAME) {
            QColor band = Active(hwnd) ? CaptionColor : InactiveCaptionColor;
            QRect inner = r.adjusted(1, 1, -1, -1);
            for (int i = 1; i < b - 1; ++i, inner.adjust(1, 1, -1, -1)) {
                p.setPen(band);
                p.drawRect(inner.adjusted(0, 0, -1, -1));
            }
            p.setPen(Qt::black);
            p.drawRect(inner.adjusted(0, 0, -1, -1));
        }
    }
};

QWidget *CreateFrame(HWND hwnd, QWidget *ownerWidget)
{
    auto *frame = new FrameWidget(hwnd, ownerWidget);
    hwnd->client = frame->client;
    frame->setWindowTitle(FromBytes(hwnd->text));
    if (hwnd->icon)
        frame->setWindowIcon(hwnd->icon->icon);
    if (frame->caption) {
        MapWidget(frame->caption, hwnd);
        frame->caption->setAccessibleName(frame->windowTitle());
    }
    return frame;
}

QRect FrameRectForClient(const HWND__ *w, const QRect &client)
{
    int b = FrameWidth(w);
    return client.adjusted(-b, -b - CaptionSpace(w), b, b);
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
    QString title = FromBytes(hwnd->text);
    if (frame->windowTitle() != title)
        frame->setWindowTitle(title);
    if (hwnd->icon && frame->windowIcon().cacheKey() != hwnd->icon->icon.cacheKey())
        frame->setWindowIcon(hwnd->icon->icon);
    if (frame->caption) {
        frame->caption->setAccessibleName(title);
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
