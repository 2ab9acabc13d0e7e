// The LISTBOX control class on a QListWidget: single selection, LBS_SORT
// (inserting where Windows does, ignoring case), LBS_NOTIFY's notifications,
// WS_VSCROLL, WS_BORDER, and the string messages. Leaves out multiple and
// extended selection, owner drawing, tab stops, columns and LB_DIR.
#include "window_record.h"

#include <QListWidget>
#include <QScrollBar>

#include <algorithm>
#include <string.h>

namespace {

const int ITEM_DATA_ROLE = Qt::UserRole;   // LB_SETITEMDATA's value

int Programmatic;   // > 0 while the layer itself changes the selection

QListWidget *ListOf(HWND hwnd)
{
    return static_cast<QListWidget *>(hwnd->widget);
}

unsigned char Lower(unsigned char c)
{
    // Latin-1: A-Z and the accented capitals, but not the multiplication sign.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    return c;
}

int CompareNoCase(const std::string &a, const std::string &b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = Lower(static_cast<unsigned char>(a[i]));
        unsigned char y = Lower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::string ItemBytes(QListWidget *list, int row)
{
    return ToBytes(list->item(row)->text());
}

// After the last item that sorts before or with it: equal strings keep their order.
int SortedPosition(QListWidget *list, const std::string &text)
{
    int lo = 0, hi = list->count();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (CompareNoCase(ItemBytes(list, mid), text) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int CurrentSelection(QListWidget *list)
{
    QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? LB_ERR : list->row(selected.first());
}

int Find(QListWidget *list, int after, const std::string &text, bool exact)
{
    int count = list->count();
    if (count == 0)
        return LB_ERR;
    int start = (after < 0 || after >= count) ? 0 : after + 1;
    for (int i = 0; i < count; ++i) {
        int row = (start + i) % count;
        std::string item = ItemBytes(list, row);
        if (exact ? CompareNoCase(item, text) == 0
                  : item.size() >= text.size() && CompareNoCase(item.substr(0, text.size()), text) == 0)
            return row;
    }
    return LB_ERR;
}

void Select(QListWidget *list, int row)
{
    ++Programmatic;
    if (row < 0) {
        list->clearSelection();
        list->setCurrentRow(-1);
    } else {
        list->setCurrentRow(row);
        list->scrollToItem(list->item(row));
    }
    --Programmatic;
}

}  // namespace

QWidget *CreateListBoxWidget(HWND hwnd, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFocusPolicy(Qt::ClickFocus);   // Tab is the dialog manager's
    list->setContextMenuPolicy(Qt::NoContextMenu);
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy((hwnd->style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    list->setStyleSheet(QStringLiteral("QListWidget { background: white; color: black; %1 }"
                                       "QListWidget::item { padding: 0px 1px; border: none; }"
                                       "QListWidget::item:selected { background: #000080; color: white; }")
                            .arg((hwnd->style & WS_BORDER) ? QStringLiteral("border: 1px solid black;")
                                                           : QStringLiteral("border: none;")));
    QObject::connect(list, &QListWidget::currentRowChanged, list, [hwnd](int) {
        if (!Programmatic && (hwnd->style & LBS_NOTIFY))
            NotifyParent(hwnd, LBN_SELCHANGE);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [hwnd](QListWidgetItem *) {
        if (hwnd->style & LBS_NOTIFY)
            NotifyParent(hwnd, LBN_DBLCLK);
    });
    return list;
}

LRESULT CALLBACK ListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    QListWidget *list = ListOf(hwnd);
    int count = list->count();
    int index = int(INT_PTR(wParam));
    auto text = [lParam] { return std::string(lParam ? reinterpret_cast<LPCSTR>(lParam) : ""); };
    switch (msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        std::string s = text();
        int row;
        if (msg == LB_ADDSTRING)
            row = (hwnd->style & LBS_SORT) ? SortedPosition(list, s) : count;
        else if (index == -1)
            row = count;
        else if (index < 0 || index > count)
            return LB_ERR;
        else
            row = index;
        ++Programmatic;
        list->insertItem(row, FromBytes(s));
        --Programmatic;
        return row;
    }
    case LB_DELETESTRING:
        if (index < 0 || index >= count)
            return LB_ERR;
        ++Programmatic;
        delete list->takeItem(index);
        --Programmatic;
        return list->count();
    case LB_RESETCONTENT:
        ++Programmatic;
        list->clear();
        --Programmatic;
        return 0;
    case LB_GETCOUNT:
        return count;
    case LB_GETTEXT: {
        if (index < 0 || index >= count || !lParam)
            return LB_ERR;
        std::string s = ItemBytes(list, index);
        memcpy(reinterpret_cast<LPSTR>(lParam), s.c_str(), s.size() + 1);   // the caller sized it by LB_GETTEXTLEN
        return LRESULT(s.size());
    }
    case LB_GETTEXTLEN:
        if (index < 0 || index >= count)
            return LB_ERR;
        return LRESULT(ItemBytes(list, index).size());
    case LB_SETCURSEL:
        if (index < 0 || index >= count) {
            Select(list, -1);
            return LB_ERR;   // -1 too, as on Windows
        }
        Select(list, index);
        return index;
    case LB_GETCURSEL:
        return CurrentSelection(list);
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return Find(list, index, text(), msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        int row = Find(list, index, text(), false);
        if (row != LB_ERR)
            Select(list, row);
        return row;
    }
    case LB_GETITEMDATA:
        if (index < 0 || index >= count)
            return LB_ERR;
        return LRESULT(list->item(index)->data(ITEM_DATA_ROLE).toLongLong());
    case LB_SETITEMDATA:
        if (index < 0 || index >= count)
            return LB_ERR;
        list->item(index)->setData(ITEM_DATA_ROLE, QVariant::fromValue(qlonglong(lParam)));
        return 0;
    case LB_GETTOPINDEX: {
        QListWidgetItem *top = list->itemAt(0, 0);
        return top ? list->row(top) : 0;
    }
    case LB_SETTOPINDEX:
        if (index < 0 || index >= count)
            return LB_ERR;
        list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        RedeliverKey(hwnd, msg, wParam, lParam);
        return 0;
    case WM_SETFOCUS:
        if (hwnd->style & LBS_NOTIFY)
            NotifyParent(hwnd, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (hwnd->style & LBS_NOTIFY)
            NotifyParent(hwnd, LBN_KILLFOCUS);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
