// The system menu: GetSystemMenu, AppendMenu (strings and separators),
// GetMenuItemCount, GetMenuItemID and GetMenuString, and the menu itself,
// shown by the layer as a QMenu under the caption's box. Its standard
// commands are greyed by the window's style and state; a chosen item is
// queued as WM_SYSCOMMAND with its id. Leaves out the other menu calls and
// flags (the program uses none), submenus and menu bars.
#include "window_record.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <string.h>

class SystemMenu;

namespace {

struct StandardItem {
    UINT id;  // 0 for the separator
    const char *text;
};

const StandardItem WindowItems[] = {
    {SC_RESTORE, "&Restore"},     {SC_MOVE, "&Move"},         {SC_SIZE, "&Size"},
    {SC_MINIMIZE, "Mi&nimize"},   {SC_MAXIMIZE, "Ma&ximize"}, {0, nullptr},
    {SC_CLOSE, "&Close\tAlt+F4"},
};

// A dialog frame that cannot be sized, minimised or maximised.
const StandardItem DialogItems[] = {
    {SC_MOVE, "&Move"},
    {SC_CLOSE, "&Close\tAlt+F4"},
};

QHash<HWND, QPointer<SystemMenu>> MenuWidgets;

bool IsDialogFrame(const HWND__ *w)
{
    return (w->style & WS_POPUP) && !(w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
}

bool IsStandardId(UINT_PTR id)
{
    return id >= SC_SIZE;
}

// By command only: by position is not supported.
MenuItem *FindItem(HMENU menu, UINT item)
{
    if (!menu)
        return nullptr;
    for (MenuItem &m : menu->items)
        if (!(m.flags & MF_SEPARATOR) && m.id == item)
            return &m;
    return nullptr;
}

bool StandardItemGrayed(HWND hwnd, UINT id)
{
    bool minimized = IsIconic(hwnd);
    switch (id & 0xFFF0) {
    case SC_RESTORE: return !minimized;  // maximising is not supported, so only minimised restores
    case SC_MOVE: return WindowsArePlacedByDesktop();
    case SC_SIZE: return !(hwnd->style & WS_THICKFRAME) || minimized;
    case SC_MINIMIZE: return !(hwnd->style & WS_MINIMIZEBOX) || minimized;
    case SC_MAXIMIZE: return !(hwnd->style & WS_MAXIMIZEBOX);
    case SC_CLOSE: return hwnd->cls->style & CS_NOCLOSE;
    }
    return false;
}

UINT StateOf(HMENU menu, const MenuItem &m)
{
    UINT state = m.flags & (MF_GRAYED | MF_SEPARATOR);
    if (!(m.flags & MF_SEPARATOR) && IsStandardId(m.id) && Live(menu->owner) &&
        StandardItemGrayed(menu->owner, UINT(m.id)))
        state |= MF_GRAYED;
    return state;
}

}  // namespace

HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL revert)
{
    HWND__ *w = Live(hwnd);
    if (!w || !IsTopLevel(w) || !(w->style & WS_SYSMENU))
        return nullptr;
    if (revert) {
        DestroySystemMenu(w);
        return nullptr;
    }
    if (!w->sysMenu) {
        w->sysMenu = new HMENU__{};
        w->sysMenu->owner = w;
        auto add = [w](const StandardItem *items, size_t count) {
            for (size_t i = 0; i < count; ++i)
                w->sysMenu->items.push_back(items[i].text
                                                ? MenuItem{MF_STRING, items[i].id, items[i].text}
                                                : MenuItem{MF_SEPARATOR, 0, ""});
        };
        if (IsDialogFrame(w))
            add(DialogItems, sizeof DialogItems / sizeof DialogItems[0]);
        else
            add(WindowItems, sizeof WindowItems / sizeof WindowItems[0]);
    }
    return w->sysMenu;
}

void DestroySystemMenu(HWND hwnd)
{
    delete hwnd->sysMenu;
    hwnd->sysMenu = nullptr;  // the QMenu goes with the frame that owns it
}

BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text)
{
    if (!menu)
        return FALSE;
    if (flags & MF_SEPARATOR)
        menu->items.push_back({MF_SEPARATOR, 0, ""});
    else
        menu->items.push_back({UINT(flags & MF_GRAYED), id, text ? text : ""});
    return TRUE;
}

int WINAPI GetMenuItemCount(HMENU menu)
{
    return menu ? int(menu->items.size()) : -1;
}

UINT WINAPI GetMenuItemID(HMENU menu, int pos)
{
    if (!menu || pos < 0 || size_t(pos) >= menu->items.size())
        return UINT(-1);
    return UINT(menu->items[size_t(pos)].id);
}

int WINAPI GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT)
{
    MenuItem *m = FindItem(menu, item);
    if (!m)
        return 0;
    if (!buffer || size <= 0)
        return int(m->text.size());
    return CopyText(m->text, buffer, size);
}

// On Wayland Qt makes a menu an xdg_popup of its window only when it can
// grab the pointer and keyboard with the serial of the last press it saw,
// and otherwise a top-level window that the compositor places where it
// likes. Opened by a press, that serial is the right one. Opened without
// one (a screen reader pressed the caption's box), the menu is shown as a
// popup that does not grab: still placed under the caption's box, and keys
// still reach it through the window that has the keyboard.
static void ChoosePopupKind(QMenu *popup, bool byInput)
{
    if (!WindowsArePlacedByDesktop())
        return;
    popup->winId();  // makes its QWindow
    QWindow *window = popup->windowHandle();
    if (!window)
        return;
    Qt::WindowFlags flags = window->flags() & ~Qt::WindowType_Mask;
    window->setFlags(flags | (byInput ? Qt::Popup : Qt::ToolTip));
}

// The system menu's widget. On Wayland the compositor refuses a popup's grab
// when its press is no longer the latest input event (the Menu key opens the
// menu on its release; a key let go before the menu appears), and takes the
// popup down before it is ever drawn. It is then shown again, without a grab.
class SystemMenu : public QMenu {
public:
    SystemMenu(HWND owner, QWidget *parent) : QMenu(parent), owner_(owner) {}

    void Open(bool byInput)
    {
        drawn_ = chosen_ = false;
        grabbing_ = byInput;
        ChoosePopupKind(this, byInput);
        popup(SystemMenuPosition(owner_));
    }

    // A screen reader's choice triggers the item without closing the menu.
    void Chosen()
    {
        chosen_ = true;
        hide();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        drawn_ = true;
        QMenu::paintEvent(event);
    }

    void hideEvent(QHideEvent *event) override
    {
        QMenu::hideEvent(event);
        if (!grabbing_ || drawn_ || chosen_ || !WindowsArePlacedByDesktop())
            return;
        grabbing_ = false;
        HWND owner = owner_;
        QTimer::singleShot(0, this, [this, owner] {
            if (Live(owner) && !isVisible())
                Open(false);
        });
    }

private:
    HWND owner_;
    bool grabbing_ = false;  // shown as a popup that grabs
    bool drawn_ = false;     // since it was last shown
    bool chosen_ = false;
};

QMenu *SystemMenuWidget(HWND hwnd)
{
    return MenuWidgets.value(hwnd);
}

void OpenSystemMenu(HWND hwnd, bool byInput)
{
    HWND__ *w = Live(hwnd);
    if (!w || !w->widget || !(w->style & WS_VISIBLE) || w->disabled)
        return;
    HMENU menu = GetSystemMenu(w, FALSE);
    if (!menu)
        return;
    SendMessageA(w, WM_INITMENU, WPARAM(menu), 0);
    if (!Live(w))
        return;
    QPointer<SystemMenu> &popup = MenuWidgets[w];
    if (!popup) {
        popup = new SystemMenu(w, w->widget);
        popup->setAccessibleName(QStringLiteral("System Menu"));
        popup->setFont(SystemFont());
    }
    popup->clear();
    for (const MenuItem &m : menu->items) {
        if (m.flags & MF_SEPARATOR) {
            popup->addSeparator();
            continue;
        }
        QString text = FromBytes(m.text);
        QString shortcut;
        int tab = int(text.indexOf(QLatin1Char('\t')));
        if (tab >= 0) {
            shortcut = text.mid(tab + 1);
            text.truncate(tab);
        }
        QAction *action = popup->addAction(text);
        UINT state = StateOf(menu, m);
        action->setEnabled(!(state & MF_GRAYED));
        if (!shortcut.isEmpty()) {
            // Shown beside the item only: the key itself comes through DefWindowProc.
            action->setShortcut(QKeySequence(shortcut));
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        action->setData(QVariant::fromValue(qulonglong(m.id)));
        UINT_PTR id = m.id;
        QObject::connect(action, &QAction::triggered, popup, [w, id, menu = popup.data()] {
            menu->Chosen();
            if (Live(w))
                QueueInput(w, WM_SYSCOMMAND, WPARAM(id), 0);
        });
    }
    popup->Open(byInput);
}
