// Tests of the system menu: the items the program appends, how the menu
// opens, its standard commands greyed by style and state, and what choosing
// an item queues.
#include "window_record.h"
#include "test_support.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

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
    const UINT ids[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE, 0, 402, 400};
    HWND main = CreateMainDialog();
    HMENU menu = AppendProgramItems(main);
    ASSERT_EQ(GetMenuItemCount(menu), int(sizeof ids / sizeof ids[0]));
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        EXPECT_EQ(GetMenuItemID(menu, i), ids[i]) << i;   // 0: a separator
    EXPECT_EQ(GetSystemMenu(main, FALSE), menu);
    char text[16];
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
        QString name = a->text().remove(QLatin1Char('&'));
        (a->isEnabled() ? enabled : grayed).push_back(name.toStdString());
        if (name == QLatin1String("About..."))
            about = a;
    }
    EXPECT_EQ(enabled, (std::vector<std::string>{"Move", "Minimize", "Close", "Help...", "About..."}));
    EXPECT_EQ(grayed, (std::vector<std::string>{"Restore", "Size", "Maximize"}));
    ASSERT_NE(about, nullptr);
    Log.sysCommands.clear();
    about->trigger();
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, NULL, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, main);
    EXPECT_EQ(msg.wParam, 400u);
    menu->hide();
    DestroyWindow(main);
}

TEST(SystemMenu, PopupWithoutSysMenuHasNoMenuAndNoMenuBox)
{
    HWND about = CreateDialog(GetModuleHandle(NULL), "about", NULL, NULL);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(GetSystemMenu(about, FALSE), nullptr);
    bool box = false;
    for (QWidget *w : about->widget->findChildren<QWidget *>())
        box = box || w->accessibleName() == QLatin1String("System Menu");
    EXPECT_FALSE(box);
    DestroyWindow(about);
}

}  // namespace
