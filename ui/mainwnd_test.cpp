// The main window as a whole: its start state, focus, the system menu's
// Help and About, and how the program starts and ends.
#include <gtest/gtest.h>

#include "globals.h"
#include "test_support.h"
#include "unmuddle.h"

// Drives the main window the way a user or the system would, by messages, button presses and focus
// changes, and then reads back its fields, menu and focus. Most tests make their own MainWindow,
// while the last two call WinMain itself. Boxes and WinMain hold up the caller until they end, so
// a BoxDriver is armed before the call that would block, and what it saw is checked afterwards.
TEST(MainWindow, StartsWithEmptyFieldsAndTheDefaultLengths)
{
    MainWindow win;
    ASSERT_TRUE(win.hwnd());
    char title[64];
    GetWindowText(win.hwnd(), title, sizeof title);
    EXPECT_STREQ(title, "Un-Muddle");
    // Counting through the word fields relies on their four IDs being consecutive, as IDC_WORD1 +
    // k does in the Start Practice command.
    for (int id = IDC_WORD1; id <= IDC_WORD4; id++)
        EXPECT_EQ(win.Text(id), "");
    for (int k = 1; k <= 4; k++)
        EXPECT_TRUE(win.List(k).empty());
    EXPECT_EQ(win.Text(IDC_MIN_LENGTH), "3");
    EXPECT_EQ(win.Text(IDC_MAX_LENGTH), "4");
    // MainWndProc sets these two at WM_CREATE without writing the fields, so the fields and the
    // variables are checked separately.
    EXPECT_EQ(MinWordLength, 3);
    EXPECT_EQ(MaxWordLength, 4);
    EXPECT_EQ(win.Text(IDC_ELAPSED), "");
    EXPECT_FALSE(win.Enabled(IDC_ELAPSED));
    EXPECT_TRUE(win.Enabled(IDC_SOLVE));
    EXPECT_TRUE(win.Enabled(IDC_START_PRACTICE));
}

TEST(MainWindow, GettingTheFocusPutsItOnWordOne)
{
    MainWindow win;
    SetFocus(GetDlgItem(win.hwnd(), IDC_START_PRACTICE));
    SendMessage(win.hwnd(), WM_SETFOCUS, 0, 0);
    EXPECT_EQ(GetFocus(), GetDlgItem(win.hwnd(), IDC_WORD1));
}

TEST(MainWindow, FocusReturnsToWordOneAfterAMessageBox)
{
    DictionaryFolder dicts;
    MainWindow win;
    // The digit is there to make Solve show one box. The focus starts on word 4, so finding it on
    // word 1 afterwards proves that it moved.
    win.SetText(IDC_WORD2, "a1c");
    SetFocus(GetDlgItem(win.hwnd(), IDC_WORD4));
    BoxDriver driver(win.hwnd());
    driver.Arm();
    win.Press(IDC_SOLVE);
    ASSERT_EQ(driver.seen.size(), 1u);
    EXPECT_EQ(GetFocus(), GetDlgItem(win.hwnd(), IDC_WORD1));
}

TEST(MainWindow, TabMovesThroughTheTabStopsInOrderAndWraps)
{
    MainWindow win;
    // Solve stands at both ends, so the last of the eight pairs, maximum length to Solve, checks
    // the wrap. Each pair is tried forwards and then backwards.
    const int order[] = {IDC_SOLVE,          IDC_WORD1,      IDC_WORD2,      IDC_WORD3, IDC_WORD4,
                         IDC_START_PRACTICE, IDC_MIN_LENGTH, IDC_MAX_LENGTH, IDC_SOLVE};
    for (size_t i = 0; i + 1 < sizeof order / sizeof order[0]; i++) {
        HWND from = GetDlgItem(win.hwnd(), order[i]);
        EXPECT_EQ(GetNextDlgTabItem(win.hwnd(), from, FALSE), GetDlgItem(win.hwnd(), order[i + 1]))
            << "after " << order[i];
        EXPECT_EQ(GetNextDlgTabItem(win.hwnd(), GetDlgItem(win.hwnd(), order[i + 1]), TRUE), from)
            << "before " << order[i + 1];
    }
}

// The key itself, through the window procedure and IsDialogMessage as
// WinMain's loop runs them: Tab from the last field wraps round to Solve.
TEST(MainWindow, TabThroughTheMessageLoopReachesSolve)
{
    MainWindow win;
    HWND last = GetDlgItem(win.hwnd(), IDC_MAX_LENGTH);
    SetFocus(last);
    PostMessage(last, WM_KEYDOWN, VK_TAB, 1);
    PostMessage(last, WM_KEYUP, VK_TAB, LPARAM(0xC0000001u));
    MSG msg;
    while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        if (!IsDialogMessage(win.hwnd(), &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    EXPECT_EQ(GetFocus(), GetDlgItem(win.hwnd(), IDC_SOLVE));
}

TEST(MainWindow, SystemMenuEndsWithSeparatorHelpAndAbout)
{
    MainWindow win;
    // FALSE asks for the window's own copy of the menu; TRUE would reset it to the default and
    // lose the added items.
    HMENU menu = GetSystemMenu(win.hwnd(), FALSE);
    int n = GetMenuItemCount(menu);
    ASSERT_GE(n, 3);
    char text[64];
    // A separator has no command, and its ID reads as 0.
    EXPECT_EQ(GetMenuItemID(menu, n - 3), 0u);
    EXPECT_EQ(GetMenuItemID(menu, n - 2), (UINT)IDM_HELP);
    GetMenuString(menu, IDM_HELP, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Help...");
    EXPECT_EQ(GetMenuItemID(menu, n - 1), (UINT)IDM_ABOUT);
    GetMenuString(menu, IDM_ABOUT, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "About...");
}

TEST(MainWindow, AboutIgnoresEscapeClosesOnEnterAndLetsTheClockRun)
{
    DictionaryFolder dicts;
    dicts.Write(3, {"ASK", "BOX", "CUP", "DIG"});
    MainWindow win;
    win.SetText(IDC_MAX_LENGTH, "3");
    win.Press(IDC_START_PRACTICE);

    // The 2 shows in the times expected below, which move on two seconds for each action:
    // 00:00:02, 00:00:04, 00:00:06.
    BoxDriver driver(win.hwnd(), 2);
    // The dialog manager turns Escape into IDCANCEL and Enter into IDOK, and AboutDlgProc closes
    // on IDOK alone. Seeing all three actions therefore means that the box outlived the first two.
    driver.SetActions({{WM_KEYDOWN, VK_ESCAPE}, {WM_COMMAND, IDCANCEL}, {WM_KEYDOWN, VK_RETURN}});
    driver.Arm();
    SendMessage(win.hwnd(), WM_SYSCOMMAND, IDM_ABOUT, 0);

    ASSERT_EQ(driver.seen.size(), 3u);
    EXPECT_EQ(driver.seen[0].title, "Un-Muddle");
    EXPECT_EQ(driver.seen[0].elapsed, "00:00:02");
    EXPECT_EQ(driver.seen[1].elapsed, "00:00:04");
    EXPECT_EQ(driver.seen[2].elapsed, "00:00:06");
    // "#32770" is the window class of Windows dialog boxes, so finding none means that the box is
    // gone.
    EXPECT_FALSE(FindOwnWindow("#32770", NULL));
    EXPECT_EQ(GetFocus(), GetDlgItem(win.hwnd(), IDC_WORD1));
}

TEST(MainWindow, AboutShowsAgainAndClosesOnOk)
{
    MainWindow win;
    // The dialog procedure pointer is made once, at WM_CREATE, and serves every About box, so a
    // second round checks that it still works.
    for (int round = 0; round < 2; round++) {
        BoxDriver driver(win.hwnd());
        driver.Arm();
        SendMessage(win.hwnd(), WM_SYSCOMMAND, IDM_ABOUT, 0);
        ASSERT_EQ(driver.seen.size(), 1u) << "round " << round;
        EXPECT_EQ(driver.seen[0].title, "Un-Muddle");
        // A modal box disables its owner while it is up, and must leave it enabled again.
        EXPECT_TRUE(IsWindowEnabled(win.hwnd()));
    }
}

TEST(MainWindow, HelpRunsTheViewerOnTheHelpFileEachTime)
{
    DictionaryFolder scratch;
    MainWindow win;
    ExecRecorder exec;
    for (int round = 0; round < 2; round++) {
        SendMessage(win.hwnd(), WM_SYSCOMMAND, IDM_HELP, 0);
        std::vector<std::string> args = exec.Next();
        ASSERT_EQ(args.size(), 2u) << "round " << round;
        // Looks for the name within the argument, so a folder in front of it does not matter.
        EXPECT_NE(args[0].find(HELP_VIEWER_NAME), std::string::npos) << args[0];
        EXPECT_EQ(args[1], "unmuddle.hlp");
    }
}

TEST(WinMain, ClosingTheWindowFromItsSystemMenuExitsWithZero)
{
    BoxDriver driver(NULL);
    driver.ArmCloseMain();
    // An array rather than a literal, because WinMain takes a pointer to writable text.
    char commandLine[] = "ignored --options";
    EXPECT_EQ(WinMain(GetModuleHandle(NULL), NULL, commandLine, SW_SHOWNORMAL), 0);
    EXPECT_FALSE(FindOwnWindow(CLASS_NAME, APP_TITLE));
}

TEST(WinMain, WithoutAFreeTimerShowsTheMessageAndReturnsZero)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no small pool of timers for a test to use up";
#endif
    std::vector<UINT_PTR> taken;
    HWND holder =
        CreateWindow("STATIC", "", WS_POPUP, 0, 0, 0, 0, NULL, NULL, GetModuleHandle(NULL), NULL);
    // Takes timers until one is refused, at most 1000 of them. If all 1000 were granted, the pool
    // would not be used up, and the assertion below stops the test. The interval of 100 seconds
    // keeps them from firing meanwhile.
    for (UINT_PTR id = 100; id < 1100; id++) {
        if (!SetTimer(holder, id, 100000, NULL))
            break;
        taken.push_back(id);
    }
    ASSERT_LT(taken.size(), 1000u);

    BoxDriver driver(NULL);
    driver.Arm();
    char commandLine[] = "";
    EXPECT_EQ(WinMain(GetModuleHandle(NULL), NULL, commandLine, SW_SHOWNORMAL), 0);
    ASSERT_EQ(driver.seen.size(), 1u);
    EXPECT_EQ(driver.seen[0].text, "Too many timers active...");
    EXPECT_EQ(driver.seen[0].title, "Un-Muddle");

    // The timers are given back so that later tests in this process can have one.
    for (UINT_PTR id : taken)
        KillTimer(holder, id);
    DestroyWindow(holder);
    HWND main = FindOwnWindow(CLASS_NAME, APP_TITLE);
    if (main)
        DestroyWindow(main);
    // This comes last because destroying the main window posts a quit message, which could end a
    // later message loop if it stayed in the queue.
    DrainMessages();
}
