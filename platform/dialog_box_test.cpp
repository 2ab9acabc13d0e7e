// Tests of DialogBox: the owner's ticks inside the modal loop, the owner
// disabled meanwhile, the dialog procedure deciding what closes the box,
// and the owner focused and its loop woken when it closes.
#include "window_record.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

const UINT STEP = WM_USER + 1;

std::vector<WPARAM> AboutCommands;
int AboutInits;

// Closes only on IDOK, as the About box does.
INT_PTR CALLBACK AboutProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: ++AboutInits; return TRUE;
    case WM_COMMAND:
        AboutCommands.push_back(wParam);
        if (LOWORD(wParam) == IDOK) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// The main dialog showing, as the owner of the box, and a helper window whose
// procedure the test fills in to act while the box's modal loop runs.
class ModalDialog : public testing::Test {
protected:
    ModalDialog()
    {
        ShowWindow(main, SW_SHOWNORMAL);
        Pump(main);
    }
    ~ModalDialog() override
    {
        Pump(main);
        DestroyWindow(helper);
        DestroyWindow(main);
    }

    // Opens the About box; the helper gets its first STEP from inside its loop.
    INT_PTR RunAbout()
    {
        PostMessage(helper, STEP, 0, 0);
        return DialogBox(GetModuleHandle(NULL), "about", main, AboutProc);
    }

    FakeClock clock;
    HWND main = CreateMainDialog();
    HWND helper = CreateHelperWindow();
};

TEST_F(ModalDialog, OwnerTicksInsideTheBoxAndOnlyOkClosesIt)
{
    SetTimer(main, 1, 1000, NULL);
    int step = 0;
    HWND box = nullptr;
    bool ownerDisabled = false;
    int focusInBox = 0;
    std::vector<int> ticksAtStep;
    // Each tick of the owner's timer lets the helper take its next step.
    MainHook = [&](HWND, UINT msg, WPARAM, LPARAM) {
        if (msg == WM_TIMER)
            PostMessage(helper, STEP, 0, 0);
        return false;
    };
    HelperHook = [&](HWND, UINT msg, WPARAM, LPARAM) {
        if (msg != STEP)
            return;
        ticksAtStep.push_back(Log.ticks);
        switch (step++) {
        case 0:
            box = GetActiveWindow();
            ownerDisabled = !IsWindowEnabled(main);
            focusInBox = GetDlgCtrlID(GetFocus());
            PressKey(VK_ESCAPE);  // IDCANCEL: the box stays
            TestNow += 1000;
            break;
        case 1: TestNow += 1000; break;
        default: PressKey(VK_RETURN); break;
        }
    };
    AboutCommands.clear();
    AboutInits = 0;
    int focusBefore = Log.setFocus;
    EXPECT_EQ(RunAbout(), 0);
    EXPECT_EQ(AboutInits, 1);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_EQ(focusInBox, IDOK);  // the first tab stop, as WM_INITDIALOG returned TRUE
    EXPECT_EQ(AboutCommands, (std::vector<WPARAM>{MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                                  MAKEWPARAM(IDOK, BN_CLICKED)}));
    EXPECT_EQ(ticksAtStep, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_GT(Log.setFocus, focusBefore);
    MSG msg;
    EXPECT_TRUE(PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE));
}

TEST_F(ModalDialog, IsPlacedFromTheOwnersClientAreaInDialogUnits)
{
    RECT mainClient = {}, boxClient = {}, unit = {10, 35, 200, 50};
    POINT origin = {};
    HelperHook = [&](HWND, UINT, WPARAM, LPARAM) {
        HWND box = GetActiveWindow();
        GetClientRect(box, &boxClient);
        origin.x = ClientRectOf(box).x() - ClientRectOf(main).x();
        origin.y = ClientRectOf(box).y() - ClientRectOf(main).y();
        MapDialogRect(box, &unit);
        SendMessage(box, WM_COMMAND, IDOK, 0);
    };
    RunAbout();
    GetClientRect(main, &mainClient);
    LONG ux = LOWORD(GetDialogBaseUnits()), uy = HIWORD(GetDialogBaseUnits());
    EXPECT_EQ(mainClient.right, (292 * ux + 2) / 4);
    EXPECT_EQ(mainClient.bottom, (120 * uy + 4) / 8);
    EXPECT_EQ(origin.x, unit.left);
    EXPECT_EQ(origin.y, unit.top);
    EXPECT_EQ(boxClient.right, unit.right);
    EXPECT_EQ(boxClient.bottom, unit.bottom);
}

TEST_F(ModalDialog, ClosingTheBoxForgetsEveryWidgetOfIt)
{
    int before = MappedWidgetCount();
    int open = 0;
    HelperHook = [&](HWND, UINT, WPARAM, LPARAM) {
        open = MappedWidgetCount();
        SendMessage(GetActiveWindow(), WM_COMMAND, IDOK, 0);
    };
    RunAbout();
    EXPECT_GT(open, before);
    EXPECT_EQ(MappedWidgetCount(), before);
}

}  // namespace
