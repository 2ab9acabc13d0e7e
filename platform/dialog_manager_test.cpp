// Tests of the dialog keyboard interface driven through IsDialogMessage as
// the real loop drives it: the tab order and its wrap, Enter and Escape,
// Space on a push button; and the names the fields take from their labels.
#include "window_record.h"
#include "test_support.h"

#include <QWidget>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

int FocusId()
{
    return GetDlgCtrlID(GetFocus());
}

std::vector<int> TabIds(HWND dialog, int presses)
{
    std::vector<int> ids;
    for (int i = 0; i < presses; ++i) {
        PressKey(VK_TAB);
        Pump(dialog);
        ids.push_back(FocusId());
    }
    return ids;
}

TEST(DialogKeys, TabVisitsTabStopsInTemplateOrderSkippingDisabledAndWraps)
{
    HWND main = CreateMainDialog();
    ShowWindow(main, SW_SHOWNORMAL);
    Pump(main);
    ASSERT_EQ(FocusId(), 24);   // the window procedure's choice on WM_SETFOCUS
    SetFocus(GetDlgItem(main, 23));
    EXPECT_EQ(TabIds(main, 9), (std::vector<int>{24, 25, 26, 27, 32, 36, 37, 23, 24}));
    DestroyWindow(main);
}

TEST(DialogKeys, ShiftTabGoesBackwardsAndWraps)
{
    HWND main = CreateMainDialog();
    ShowWindow(main, SW_SHOWNORMAL);
    Pump(main);
    SetFocus(GetDlgItem(main, 25));
    PostMessage(GetFocus(), WM_KEYDOWN, VK_SHIFT, 1);
    Pump(main);
    std::vector<int> ids = TabIds(main, 4);
    PostMessage(GetFocus(), WM_KEYUP, VK_SHIFT, LPARAM(0xC0000001u));
    Pump(main);
    EXPECT_EQ(ids, (std::vector<int>{24, 23, 37, 36}));
    DestroyWindow(main);
}

std::vector<WPARAM> DialogCommands;

INT_PTR CALLBACK KeysProc(HWND, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_COMMAND) {
        DialogCommands.push_back(wParam);
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

struct KeyCase {
    int focusId;
    int vk;
    WPARAM command;   // what reaches the dialog procedure
};

TEST(DialogKeys, EnterEscapeAndSpaceGiveTheirCommands)
{
    const KeyCase cases[] = {
        {201, VK_RETURN, MAKEWPARAM(203, BN_CLICKED)},      // the default push button
        {201, VK_ESCAPE, MAKEWPARAM(IDCANCEL, BN_CLICKED)},
        {202, VK_RETURN, MAKEWPARAM(202, BN_CLICKED)},      // a focused push button answers for itself
        {202, VK_SPACE, MAKEWPARAM(202, BN_CLICKED)},
        {203, VK_SPACE, MAKEWPARAM(203, BN_CLICKED)},
    };
    HWND dialog = CreateDialog(GetModuleHandle(NULL), "keys", NULL, KeysProc);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOWNORMAL);
    Pump(dialog);
    EXPECT_EQ(FocusId(), 201);   // WM_INITDIALOG said TRUE: the first tab stop
    for (const KeyCase &c : cases) {
        SetFocus(GetDlgItem(dialog, c.focusId));
        DialogCommands.clear();
        PressKey(c.vk);
        Pump(dialog);
        EXPECT_EQ(DialogCommands, std::vector<WPARAM>{c.command}) << c.focusId << " " << c.vk;
    }
    DestroyWindow(dialog);
}

TEST(DialogKeys, MainWindowGetsOkAndCancelIdsForEnterAndEscape)
{
    HWND main = CreateMainDialog();
    ShowWindow(main, SW_SHOWNORMAL);
    Pump(main);
    Log.commands.clear();
    PressKey(VK_RETURN);
    PressKey(VK_ESCAPE);
    Pump(main);
    EXPECT_EQ(Log.commands, (std::vector<WPARAM>{IDOK, IDCANCEL}));
    DestroyWindow(main);
}

TEST(DialogKeys, TypedCharactersStillReachTheField)
{
    HWND main = CreateMainDialog();
    ShowWindow(main, SW_SHOWNORMAL);
    Pump(main);
    for (int vk : {'L', 'I', 'S', 'T'})
        PressKey(vk);
    Pump(main);
    char text[9];
    EXPECT_EQ(GetDlgItemText(main, 24, text, sizeof text), 4u);
    EXPECT_STREQ(text, "list");
    EXPECT_NE(std::find(Log.commands.begin(), Log.commands.end(), MAKEWPARAM(24, EN_CHANGE)), Log.commands.end());
    DestroyWindow(main);
}

TEST(DialogAccessibility, FieldsAreNamedByTheLabelsBesideThem)
{
    const struct {
        int id;
        const char *name;
    } cases[] = {
        {24, "1"}, {25, "2"}, {26, "3"}, {27, "4"}, {36, "Min Word Length:"}, {37, "Max Word Length:"},
        {42, "Elapsed Time:"}, {28, "1"}, {31, "4"}, {23, "Solve"},
    };
    HWND main = CreateMainDialog();
    for (const auto &c : cases) {
        HWND control = GetDlgItem(main, c.id);
        ASSERT_NE(control, nullptr);
        QString name = control->widget->accessibleName();
        if (name.isEmpty())
            name = control->widget->property("text").toString();   // buttons go by their text
        EXPECT_EQ(name.toStdString(), c.name) << c.id;
        EXPECT_EQ(control->widget->objectName().toStdString(), "id" + std::to_string(c.id));
    }
    DestroyWindow(main);
}

}  // namespace
