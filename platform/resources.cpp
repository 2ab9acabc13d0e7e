// The module and its resources: GetModuleHandle, LoadIcon (icons of the
// resource table by name, without regard to case, and the stock IDI_HAND),
// LoadCursor (the stock arrow) and GetStockObject's WHITE_BRUSH. Leaves out
// bitmaps, string tables, menus, cursors from files and the other stock
// icons and objects.
#include "window_record.h"
#include "../resource_table.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <math.h>
#include <algorithm>
#include <stdio.h>
#include <strings.h>

struct HINSTANCE__ {
    int unused;
};

struct HBRUSH__ {
    QColor color;
};

namespace {

HINSTANCE__ Module;  // the program: one module, one instance
HBRUSH__ StockWhiteBrush = {Qt::white};
// Icons live as long as the process, as shared resources do on Windows; the
// tables are never destroyed, so no exit-time teardown races Qt's own.
QHash<QString, HICON> &LoadedIcons = *new QHash<QString, HICON>;  // by upper-cased resource name
QHash<int, HICON> &StockIcons =
    *new QHash<int, HICON>;  // by IDI_* or IDC_* number, icons and cursors apart

const int STOCK_ICON_SIZE = 32;
const int CURSOR_KEY = 0x10000;  // tells cursors from icons of the same number
const int RESOURCE_NAME_SIZE = 16;

// The classic stop sign, drawn as shapes at the size and pixel ratio it is
// shown at: a red octagon ringed in white, saying STOP in a font made as
// large as fits inside the red with a device pixel of red all round.
void DrawStopSign(QPainter &p, const QRectF &box, qreal dpr)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = box.center();
    const double r = std::min(box.width(), box.height()) / 2.0 - 0.5;
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
        double a = (22.5 + 45.0 * i) * M_PI / 180.0;
        octagon << QPointF(c.x() + r * cos(a), c.y() + r * sin(a));
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(octagon);
    const double INNER = 0.82;  // the red's share of the sign
    QTransform inner;
    inner.translate(c.x(), c.y());
    inner.scale(INNER, INNER);
    inner.translate(-c.x(), -c.y());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE0, 0x00, 0x00));
    p.drawPolygon(inner.map(octagon));

    // Half the distance across the red octagon's flat sides, less the gap of
    // red and a device pixel for the antialiased edges on either side.
    const double apothem = INNER * r * cos(22.5 * M_PI / 180.0) - 2.0 / dpr;
    const QString text = QStringLiteral("STOP");
    QFont f = SystemFont();
    f.setBold(true);
    QRectF ink;
    for (int px = int(r * 0.6); px >= 4; --px) {
        f.setPixelSize(px);
        ink = QFontMetricsF(f).tightBoundingRect(text);
        const double w = ink.width() / 2.0, h = ink.height() / 2.0;
        // Inside the flats, and inside the slanted sides: x + y <= a * sqrt(2).
        if (w <= apothem && h <= apothem && w + h <= apothem * M_SQRT2)
            break;
    }
    p.setFont(f);
    p.setPen(Qt::white);
    // The ink itself centred, not the line's box with its ascent and descent.
    p.drawText(QPointF(c.x() - ink.center().x(), c.y() - ink.center().y()), text);
}

QIcon IconFromResource(const ResIcon &res)
{
    QImage image;
    if (!image.loadFromData(res.data, int(res.size), "ICO"))
        return QIcon();
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace

// IDI_HAND, the message box's icon; the other stock icons are not supported.
static HICON StockIcon(LPCSTR id)
{
    EnsureQt();
    int key = LOWORD(id);
    if (key != LOWORD(IDI_HAND))
        return nullptr;
    HICON &icon = StockIcons[key];
    if (!icon)
        icon = new HICON__{QIcon(), false, DrawStopSign};
    return icon;
}

QPixmap IconPixmap(HICON icon, int size, qreal dpr)
{
    if (!icon)
        return QPixmap();
    if (icon->draw) {
        QImage image(QSize(size, size) * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon->draw(painter, QRectF(0, 0, size, size), dpr);
        painter.end();
        return QPixmap::fromImage(image);
    }
    QPixmap p = icon->icon.pixmap(size, size);
    if (!p.isNull() && p.width() != size)
        p = p.scaled(size, size, Qt::IgnoreAspectRatio,
                     Qt::FastTransformation);  // small icons grow blocky, as on Windows
    return p;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name)
{
    return name ? nullptr : &Module;  // other modules are not supported
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name)
{
    EnsureQt();
    if (!name)
        return nullptr;
    if (!instance)
        return IS_INTRESOURCE(name) ? StockIcon(name) : nullptr;
    char number[RESOURCE_NAME_SIZE];
    if (IS_INTRESOURCE(name)) {
        snprintf(number, sizeof number, "%u", unsigned(LOWORD(name)));
        name = number;
    }
    QString key = QString::fromLatin1(name).toUpper();
    if (HICON icon = LoadedIcons.value(key))
        return icon;
    for (int i = 0; i < ResIconCount; ++i) {
        if (strcasecmp(ResIcons[i].name, name) != 0)
            continue;
        QIcon image = IconFromResource(ResIcons[i]);
        if (image.isNull())
            return nullptr;
        HICON icon = new HICON__{image, false};
        LoadedIcons.insert(key, icon);
        return icon;
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (instance || !IS_INTRESOURCE(name))
        return nullptr;  // cursors of the program's own are not supported
    HICON &cursor = StockIcons[CURSOR_KEY | LOWORD(name)];
    if (!cursor)
        cursor = new HICON__{QIcon(), true};
    return cursor;
}

// WHITE_BRUSH, for the class record; the other stock objects are not supported.
HGDIOBJ WINAPI GetStockObject(int i)
{
    return i == WHITE_BRUSH ? &StockWhiteBrush : nullptr;
}
