// Tests of the dialog keyboard interface driven through IsDialogMessage as
// the real loop drives it: the tab order and its wrap, Enter and Escape,
// Space on a push button. They use the Windows API alone, so they also run
// against Windows itself.
#include "test_support.h"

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
    ASSERT_EQ(FocusId(), 24);  // the window procedure's choice on WM_SETFOCUS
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
    HoldShift(true);
    Pump(main);
    std::vector<int> ids = TabIds(main, 4);
    HoldShift(false);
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
    WPARAM command;  // what reaches the dialog procedure
};

TEST(DialogKeys, EnterEscapeAndSpaceGiveTheirCommands)
{
    const KeyCase cases[] = {
        {201, VK_RETURN, MAKEWPARAM(203, BN_CLICKED)},  // the default push button
        {201, VK_ESCAPE, MAKEWPARAM(IDCANCEL, BN_CLICKED)},
        {202, VK_RETURN, MAKEWPARAM(203, BN_CLICKED)},  // SetFocus lends it no default role
        {202, VK_SPACE, MAKEWPARAM(202, BN_CLICKED)},
        {203, VK_SPACE, MAKEWPARAM(203, BN_CLICKED)},
    };
    HWND dialog = CreateDialog(GetModuleHandle(NULL), "keys", NULL, KeysProc);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOWNORMAL);
    Pump(dialog);
    EXPECT_EQ(FocusId(), 201);  // WM_INITDIALOG said TRUE: the first tab stop
    for (const KeyCase &c : cases) {
        SetFocus(GetDlgItem(dialog, c.focusId));
        DialogCommands.clear();
        PressKey(c.vk);
        Pump(dialog);
        EXPECT_EQ(DialogCommands, std::vector<WPARAM>{c.command}) << c.focusId << " " << c.vk;
    }
    DestroyWindow(dialog);
}

TEST(DialogKeys, TabLendsThePushButtonItReachesTheDefaultRoleForEnter)
{
    const struct {
        int focusId;     // after the Tab
        WPARAM command;  // what Enter then sends
    } steps[] = {
        {202, MAKEWPARAM(202, BN_CLICKED)},
        {203, MAKEWPARAM(203, BN_CLICKED)},
        {IDCANCEL, MAKEWPARAM(IDCANCEL, BN_CLICKED)},
        {201, MAKEWPARAM(203, BN_CLICKED)},  // back in the field: the dialog's own default again
    };
    HWND dialog = CreateDialog(GetModuleHandle(NULL), "keys", NULL, KeysProc);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOWNORMAL);
    Pump(dialog);
    ASSERT_EQ(FocusId(), 201);
    for (const auto &step : steps) {
        PressKey(VK_TAB);
        Pump(dialog);
        ASSERT_EQ(FocusId(), step.focusId);
        EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(203, DC_HASDEFID))
            << step.focusId;
        DialogCommands.clear();
        PressKey(VK_RETURN);
        Pump(dialog);
        EXPECT_EQ(DialogCommands, std::vector<WPARAM>{step.command}) << "Enter at " << step.focusId;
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
    EXPECT_NE(std::find(Log.commands.begin(), Log.commands.end(), MAKEWPARAM(24, EN_CHANGE)),
              Log.commands.end());
    DestroyWindow(main);
}

}  // namespace
