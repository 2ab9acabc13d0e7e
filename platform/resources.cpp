// The module and its resources: GetModuleHandle, LoadIcon (icons of the
// resource table by name, without regard to case, and the stock IDI_HAND),
// LoadCursor (the stock arrow) and GetStockObject's WHITE_BRUSH. Leaves out
// bitmaps, string tables, menus, cursors from files and the other stock
// icons and objects.
#include "window_record.h"
#include "../resource_table.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <math.h>
#include <stdio.h>
#include <strings.h>

struct HINSTANCE__ {
    int unused;
};

struct HBRUSH__ {
    QColor color;
};

namespace {

HINSTANCE__ Module;                    // the program: one module, one instance
HBRUSH__ StockWhiteBrush = {Qt::white};
// Icons live as long as the process, as shared resources do on Windows; the
// tables are never destroyed, so no exit-time teardown races Qt's own.
QHash<QString, HICON> &LoadedIcons = *new QHash<QString, HICON>;  // by upper-cased resource name
QHash<int, HICON> &StockIcons = *new QHash<int, HICON>;  // by IDI_* or IDC_* number, icons and cursors apart

const int STOCK_ICON_SIZE = 32;
const int CURSOR_KEY = 0x10000;        // tells cursors from icons of the same number
const int RESOURCE_NAME_SIZE = 16;

// The classic stop sign: a red octagon ringed in white, saying STOP.
QPixmap StopSign()
{
    QImage image(STOCK_ICON_SIZE, STOCK_ICON_SIZE, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF octagon;
    const double r = STOCK_ICON_SIZE / 2.0 - 0.5;
    const double c = STOCK_ICON_SIZE / 2.0;
    for (int i = 0; i < 8; ++i) {
        double a = (22.5 + 45.0 * i) * M_PI / 180.0;
        octagon << QPointF(c + r * cos(a), c + r * sin(a));
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(octagon);
    QTransform inner;
    inner.translate(c, c);
    inner.scale(0.82, 0.82);
    inner.translate(-c, -c);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE0, 0x00, 0x00));
    p.drawPolygon(inner.map(octagon));
    QFont f = SystemFont();
    f.setPixelSize(9);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, STOCK_ICON_SIZE, STOCK_ICON_SIZE), Qt::AlignCenter, QStringLiteral("STOP"));
    return QPixmap::fromImage(image);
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
        icon = new HICON__{QIcon(StopSign()), false};
    return icon;
}

QPixmap IconPixmap(HICON icon, int size)
{
    if (!icon)
        return QPixmap();
    QPixmap p = icon->icon.pixmap(size, size);
    if (!p.isNull() && p.width() != size)
        p = p.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);   // small icons grow blocky, as on Windows
    return p;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name)
{
    return name ? nullptr : &Module;   // other modules are not supported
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
        return nullptr;   // cursors of the program's own are not supported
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
