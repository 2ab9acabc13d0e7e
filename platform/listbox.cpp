// The LISTBOX control class on a QListWidget: single selection, LBS_SORT
// (in the order Windows' sorted list box gives text of code page 1252),
// LBS_NOTIFY's notifications, WS_VSCROLL, WS_BORDER; adding, counting,
// reading and finding strings, and the selection. Leaves out the other
// list-box styles and messages (the program sends none).
#include "window_record.h"

#include <QListWidget>
#include <QScrollBar>

#include <algorithm>
#include <stdint.h>
#include <string.h>
#include <utility>
#include <vector>

namespace {

int Programmatic;  // > 0 while the layer itself changes the selection

QListWidget *ListOf(HWND hwnd)
{
    return static_cast<QListWidget *>(hwnd->widget);
}

// ---- The sort order
//
// Windows sorts a list box as its word sort does, measured against Windows
// for every byte: case never counts; a letter with an accent sorts with its
// base letter, and the accent decides only between strings equal apart from
// accents; symbols come before digits, digits before letters; hyphens,
// apostrophes and control characters count only between strings that are
// otherwise equal, and then a string without them comes first.

struct SortChar {
    uint16_t primary;   // 0: counts only in the last round
    uint8_t secondary;  // the accent, within one primary weight
    uint8_t expands;    // a second primary for letters that sort as two, 0 if none
};

// Symbols in order; the bytes of one entry share a primary weight and take
// their secondary weights in turn, except case and look-alike pairs joined by '='.
// Kept as laid out by hand: the symbols in sort order, packed as a table.
// clang-format off
const char *const SORT_SYMBOLS[] = {
    " ", "\t", "\xA0", "!", "\"", "#", "$", "%", "&", "(", ")", "*", ",", ".", "/", ":", ";", "?", "@",
    "[", "\\", "]", "^=\x88", "_", "`", "{", "|", "}", "~", "\xA1", "\xA6", "\xA8", "\xAF", "\xB4", "\xB8",
    "\xBF", "\x98", "\x91", "\x92", "\x82", "\x93", "\x94", "\x84", "\x8B", "\x9B", "\xA2", "\xA3", "\xA4",
    "\xA5", "\x80", "+", "<", "=", ">", "\xB1", "\xAB", "\xBB", "\xD7", "\xF7", "\xA7", "\xA9", "\xAC", "\xAE",
    "\xB0", "\xB5", "\xB6", "\xB7", "\x85", "\x86", "\x87", "\x95", "\x89", "\x81\x8D\x8F\x90\x9D",
    "0", "\xBC", "\xBD", "\xBE", "1\xB9", "2\xB2", "3\xB3", "4", "5", "6", "7", "8", "9",
    "a=A\xAA\xE1=\xC1\xE0=\xC0\xE2=\xC2\xE4=\xC4\xE3=\xC3\xE5=\xC5", "b=B", "c=C\xE7=\xC7", "d=D\xF0=\xD0",
    "e=E\xE9=\xC9\xE8=\xC8\xEA=\xCA\xEB=\xCB", "f=F\x83", "g=G", "h=H", "i=I\xED=\xCD\xEC=\xCC\xEE=\xCE\xEF=\xCF",
    "j=J", "k=K", "l=L", "m=M", "n=N\xF1=\xD1", "o=O\xBA\xF3=\xD3\xF2=\xD2\xF4=\xD4\xF6=\xD6\xF5=\xD5\xF8=\xD8",
    "p=P", "q=Q", "r=R", "s=S\x9A=\x8A", "t=T", "u=U\xFA=\xDA\xF9=\xD9\xFB=\xDB\xFC=\xDC", "v=V", "w=W", "x=X",
    "y=Y\xFD=\xDD\xFF=\x9F", "z=Z\x9E=\x8E",
};
// clang-format on

// Letters that sort as two: the first letter, the second, the accent-like
// weight that puts the ligature after the two letters written out.
const struct {
    unsigned char byte;
    char first, second;
    uint8_t secondary;
} SORT_EXPANSIONS[] = {
    {0xE6, 'a', 'e', 0}, {0xC6, 'a', 'e', 0}, {0x9C, 'o', 'e', 0}, {0x8C, 'o', 'e', 0},
    {0xDF, 's', 's', 0}, {0xFE, 't', 'h', 0}, {0xDE, 't', 'h', 0}, {0x99, 't', 'm', 1},
};

// Counted only in the last round, in this order, then the control characters.
const char SORT_IGNORED[] = "\xAD\x7F'-\x96\x97";

struct SortTable {
    SortChar chars[256];

    SortTable() : chars()
    {
        uint16_t primary = 1;
        for (const char *entry : SORT_SYMBOLS) {
            uint8_t secondary = 0;
            for (const char *p = entry; *p; ++p) {
                if (*p == '=' && p != entry && p[1]) {  // same weights as the byte before
                    ++p;
                    chars[static_cast<unsigned char>(*p)] =
                        chars[static_cast<unsigned char>(p[-2])];
                    continue;
                }
                if (p != entry)
                    ++secondary;
                chars[static_cast<unsigned char>(*p)] = {primary, secondary, 0};
            }
            ++primary;
        }
        for (const auto &e : SORT_EXPANSIONS) {
            SortChar c = chars[static_cast<unsigned char>(e.first)];
            c.secondary = e.secondary;
            c.expands = static_cast<uint8_t>(chars[static_cast<unsigned char>(e.second)].primary);
            chars[e.byte] = c;
        }
        uint8_t ignored = 1;
        for (const char *p = SORT_IGNORED; *p; ++p)
            chars[static_cast<unsigned char>(*p)] = {0, ignored++, 0};
        for (int c = 1; c < 0x20; ++c)
            if (c != '\t')
                chars[c] = {0, ignored++, 0};
    }
};

const SortTable &Sorting()
{
    static const SortTable table;
    return table;
}

struct SortKey {
    std::vector<uint16_t> primary;
    std::vector<uint8_t> secondary;
    std::vector<std::pair<int, uint8_t>> ignored;  // (minus the position, weight)
};

SortKey KeyOf(const std::string &text)
{
    const SortTable &table = Sorting();
    SortKey key;
    for (size_t i = 0; i < text.size(); ++i) {
        const SortChar &c = table.chars[static_cast<unsigned char>(text[i])];
        if (c.primary == 0) {
            // A later hyphen sorts first: "ab-" < "a-b" < "-ab".
            key.ignored.emplace_back(-int(i), c.secondary);
            continue;
        }
        key.primary.push_back(c.primary);
        key.secondary.push_back(c.secondary);
        if (c.expands) {
            key.primary.push_back(c.expands);
            key.secondary.push_back(0);
        }
    }
    return key;
}

// <0, 0 or >0 as a sorts before, with or after b.
int Collate(const std::string &a, const std::string &b)
{
    SortKey x = KeyOf(a), y = KeyOf(b);
    if (x.primary != y.primary)
        return x.primary < y.primary ? -1 : 1;
    if (x.secondary != y.secondary)
        return x.secondary < y.secondary ? -1 : 1;
    if (x.ignored != y.ignored)
        return x.ignored < y.ignored ? -1 : 1;
    return 0;
}

std::string ItemBytes(QListWidget *list, int row)
{
    return ToBytes(list->item(row)->text());
}

// Before the first item that sorts with or after it: as on Windows, a new
// string goes ahead of the ones equal to it.
int SortedPosition(QListWidget *list, const std::string &text)
{
    int lo = 0, hi = list->count();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (Collate(ItemBytes(list, mid), text) < 0)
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

int FindExact(QListWidget *list, int after, const std::string &text)
{
    int count = list->count();
    if (count == 0)
        return LB_ERR;
    int start = (after < 0 || after >= count) ? 0 : after + 1;
    for (int i = 0; i < count; ++i) {
        int row = (start + i) % count;
        if (Collate(ItemBytes(list, row), text) == 0)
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
    list->setFocusPolicy(Qt::ClickFocus);  // Tab is the dialog manager's
    list->setContextMenuPolicy(Qt::NoContextMenu);
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy((hwnd->style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                : Qt::ScrollBarAlwaysOff);
    list->setStyleSheet(
        QStringLiteral("QListWidget { background: white; color: black; %1 }"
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
    case LB_ADDSTRING: {
        std::string s = text();
        int row = (hwnd->style & LBS_SORT) ? SortedPosition(list, s) : count;
        ++Programmatic;
        list->insertItem(row, FromBytes(s));
        --Programmatic;
        return row;
    }
    case LB_RESETCONTENT:
        ++Programmatic;
        list->clear();
        --Programmatic;
        return 0;
    case LB_GETCOUNT: return count;
    case LB_GETTEXT: {
        if (index < 0 || index >= count || !lParam)
            return LB_ERR;
        std::string s = ItemBytes(list, index);
        memcpy(reinterpret_cast<LPSTR>(lParam), s.c_str(),
               s.size() + 1);  // the caller sized it by LB_GETTEXTLEN
        return LRESULT(s.size());
    }
    case LB_GETTEXTLEN:
        if (index < 0 || index >= count)
            return LB_ERR;
        return LRESULT(ItemBytes(list, index).size());
    case LB_SETCURSEL:
        if (index < 0 || index >= count) {
            Select(list, -1);
            return LB_ERR;  // -1 too, as on Windows
        }
        Select(list, index);
        return index;
    case LB_GETCURSEL: return CurrentSelection(list);
    case LB_FINDSTRINGEXACT: return FindExact(list, index, text());
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        if (msg == WM_KEYUP && wParam == VK_APPS)
            break;  // DefWindowProc makes it WM_CONTEXTMENU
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
