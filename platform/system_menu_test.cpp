// Tests of the system menu: the items the program appends, how the menu
// opens, its standard commands greyed by style and state, and what choosing
// an item queues.
#include "window_record.h"
#include "test_support.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Opens the system menu of real windows by posted keys, reads the resulting QMenu, and moves
// windows by keyboard through SC_MOVE. These items go behind the standard ones, as a program would
// add them at startup. The opening tests post keys to the focused field, pump, and then look at
// the widget. The move tests work the other way round: SC_MOVE is sent, not posted, and holds the
// caller until the move ends, so whatever ends it must be queued or scheduled beforehand. Each
// test makes and destroys its own windows, because a menu belongs to its window.
HMENU AppendProgramItems(HWND main)
{
    HMENU menu = GetSystemMenu(main, FALSE);
    AppendMenu(menu, MF_SEPARATOR, 0, NULL);
    AppendMenu(menu, MF_STRING, 402, "Help...");
    AppendMenu(menu, MF_STRING, 400, "About...");
    return menu;
}

TEST(SystemMenu, AppendedItemsFollowTheStandardOnes)
{
    // Seven standard entries, then the appended separator and two items, make ten. Separators are
    // stored with id 0, so both show up as 0.
    const UINT ids[] = {SC_RESTORE, SC_MOVE,  SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE,
                        0,          SC_CLOSE, 0,       402,         400};
    HWND main = CreateMainDialog();
    HMENU menu = AppendProgramItems(main);
    ASSERT_EQ(GetMenuItemCount(menu), int(sizeof ids / sizeof ids[0]));
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        EXPECT_EQ(GetMenuItemID(menu, i), ids[i]) << i;  // 0: a separator
    // Asking again without revert must give the same menu; one built afresh would have lost the
    // appended items.
    EXPECT_EQ(GetSystemMenu(main, FALSE), menu);
    char text[16];
    // The result counts characters without the terminator: "About..." has 8 and fits whole in the
    // 16 bytes.
    EXPECT_EQ(GetMenuString(menu, 400, text, sizeof text, MF_BYCOMMAND), 8);
    EXPECT_STREQ(text, "About...");
    DestroyWindow(main);
}

TEST(SystemMenu, AltSpaceOpensItAndChoosingAnItemQueuesItsId)
{
    HWND main = CreateMainDialog();
    AppendProgramItems(main);
    ShowWindow(main, SW_SHOWNORMAL);
    Pump(main);
    HWND field = GetFocus();
    // Bit 29 of lParam says that Alt is held. The release below also sets bits 30 and 31, for a
    // key that was down and is going up.
    PostMessage(field, WM_SYSKEYDOWN, VK_SPACE, LPARAM(1u << 29));
    PostMessage(field, WM_SYSKEYUP, VK_SPACE, LPARAM(0xE0000001u));
    Pump(main);
    QMenu *menu = SystemMenuWidget(main);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->accessibleName().toStdString(), "System Menu");
    std::vector<std::string> enabled, grayed;
    QAction *about = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        // The texts carry mnemonic marks, so "Mi&nimize" has to become "Minimize" before
        // comparing. The tab and "Alt+F4" of Close were split off into the shortcut when the menu
        // was filled.
        QString name = a->text().remove(QLatin1Char('&'));
        (a->isEnabled() ? enabled : grayed).push_back(name.toStdString());
        if (name == QLatin1String("About..."))
            about = a;
    }
    // Appended ids such as 402 lie below SC_SIZE, so style and state never grey them. Move is
    // enabled only where the desktop leaves placing windows to the program.
    EXPECT_EQ(enabled,
              (std::vector<std::string>{"Move", "Minimize", "Close", "Help...", "About..."}));
    // Restore is grey because the window is not minimised, Size and Maximize because its style has
    // no sizing frame and no maximise box.
    EXPECT_EQ(grayed, (std::vector<std::string>{"Restore", "Size", "Maximize"}));
    ASSERT_NE(about, nullptr);
    Log.sysCommands.clear();
    about->trigger();
    MSG msg;
    // The filter passes over other waiting messages. The command is taken out but not dispatched,
    // so the window never acts on it.
    ASSERT_TRUE(PeekMessage(&msg, NULL, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, main);
    EXPECT_EQ(msg.wParam, 400u);
    menu->hide();
    DestroyWindow(main);
}

// The desktop keeps Alt+Space for its own window menu; these are its keys for a menu.
TEST(SystemMenu, ShiftF10AndTheMenuKeyOpenItToo)
{
    struct Key {
        UINT msg;
        WPARAM vk;
        LPARAM lParam;
    };
    // Bits 31 and 30 mark a release, with a repeat count of 1. Bit 29 stays clear, as Alt is not
    // held.
    const LPARAM UP = LPARAM(0xC0000001u);
    // Shift goes down before F10 because the key state changes as each posted key message is taken
    // from the queue, and it comes up last so that it does not stay held for the next case. F10 is
    // a system key even without Alt, hence WM_SYSKEYDOWN.
    const struct {
        const char *keys;
        std::vector<Key> messages;  // for the focused field
    } cases[] = {
        {"Shift+F10",
         {{WM_KEYDOWN, VK_SHIFT, 1},
          {WM_SYSKEYDOWN, VK_F10, 1},
          {WM_SYSKEYUP, VK_F10, UP},
          {WM_KEYUP, VK_SHIFT, UP}}},
        {"Menu", {{WM_KEYDOWN, VK_APPS, 1}, {WM_KEYUP, VK_APPS, UP}}},
    };
    for (const auto &c : cases) {
        // A new window for each case, so a menu left from Shift+F10 cannot pass for one opened by
        // the Menu key.
        HWND main = CreateMainDialog();
        AppendProgramItems(main);
        ShowWindow(main, SW_SHOWNORMAL);
        Pump(main);
        HWND field = GetFocus();
        for (const Key &k : c.messages)
            PostMessage(field, k.msg, k.vk, k.lParam);
        Pump(main);
        QMenu *menu = SystemMenuWidget(main);
        ASSERT_NE(menu, nullptr) << c.keys;
        EXPECT_TRUE(menu->isVisible()) << c.keys;
        menu->hide();
        DestroyWindow(main);
    }
}

TEST(SystemMenu, MoveByKeyboardArrowsMoveEnterKeepsEscapePutsBack)
{
    // Pixels expected for each arrow press: two Rights and a Down end at (16, 8), a Left and two
    // Ups at (-8, -16).
    const int STEP = 8;
    const struct {
        std::vector<int> keys;
        int dx, dy;
    } cases[] = {
        {{VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}, 2 * STEP, STEP},
        {{VK_LEFT, VK_UP, VK_UP, VK_RETURN}, -STEP, -2 * STEP},
        {{VK_RIGHT, VK_DOWN, VK_ESCAPE}, 0, 0},
    };
    for (const auto &c : cases) {
        HWND main = CreateMainDialog();
        ShowWindow(main, SW_SHOWNORMAL);
        Pump(main);
        QRect before = main->widget->geometry();
        // The keys have to be pressed before SC_MOVE is sent, since no further line of the test
        // runs until the move is over.
        for (int vk : c.keys)
            PressKey(vk);
        SendMessage(main, WM_SYSCOMMAND, SC_MOVE, 0);  // returns once Enter or Escape ends the move
        QRect after = main->widget->geometry();
        EXPECT_EQ(after.topLeft() - before.topLeft(), QPoint(c.dx, c.dy))
            << c.keys.size() << " keys";
        EXPECT_EQ(after.size(), before.size());
        DestroyWindow(main);
    }
}

// Returning TRUE for WM_INITDIALOG leaves the initial focus to the dialog; FALSE for other
// messages leaves them to the default handling.
INT_PTR CALLBACK EndOnOk(HWND hwnd, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
        EndDialog(hwnd, IDOK);
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

TEST(SystemMenu, MoveByKeyboardEndsWhenAClickEndsTheDialogMoved)
{
    HWND dialog = CreateDialog(GetModuleHandle(NULL), "keys", NULL, EndOnOk);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOWNORMAL);
    Pump(dialog);
    QPoint before = dialog->widget->pos();
    PressKey(VK_RIGHT);
    // The click on OK, which the move goes on dispatching; then Escape,
    // which would put the window back if the move went on after it.
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    PressKey(VK_ESCAPE);
    SendMessage(dialog, WM_SYSCOMMAND, SC_MOVE, 0);
    // One Right gives (8, 0); a difference of (0, 0) would mean that the Escape had been obeyed.
    EXPECT_EQ(dialog->widget->pos() - before, QPoint(8, 0))
        << "the move went on after the dialog ended";
    Pump(dialog);
    // EndDialog does not destroy a modeless dialog, so it still has to be destroyed here.
    DestroyWindow(dialog);
}

TEST(SystemMenu, MoveByKeyboardEndsAtAMousePressWhereTheWindowIs)
{
    HWND main = CreateMainDialog();
    ShowWindow(main, SW_SHOWNORMAL);
    Pump(main);
    QPoint before = main->widget->pos();
    PressKey(VK_RIGHT);
    // Once the move has taken the key, a press on the window; then Escape,
    // which would put the window back if the move went on after the press.
    QTimer::singleShot(0, main->widget, [main] {
        QPoint at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, main->widget->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent returns only after the press has been handled, so the Escape is sure to come
        // after it.
        QCoreApplication::sendEvent(main->widget, &press);
        PressKey(VK_ESCAPE);
    });
    // The timer set above can fire only inside this call, when the move lets Qt handle its events.
    SendMessage(main, WM_SYSCOMMAND, SC_MOVE, 0);
    EXPECT_EQ(main->widget->pos() - before, QPoint(8, 0)) << "the move went on after the press";
    Pump(main);
    DestroyWindow(main);
}

TEST(SystemMenu, PopupWithoutSysMenuHasNoMenuAndNoMenuBox)
{
    HWND about = CreateDialog(GetModuleHandle(NULL), "about", NULL, NULL);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(GetSystemMenu(about, FALSE), nullptr);
    bool box = false;
    // The caption's box would be a child widget known by its accessible name, so its absence is
    // checked apart from the missing menu handle.
    for (QWidget *w : about->widget->findChildren<QWidget *>())
        box = box || w->accessibleName() == QLatin1String("System Menu");
    EXPECT_FALSE(box);
    DestroyWindow(about);
}

}  // namespace
