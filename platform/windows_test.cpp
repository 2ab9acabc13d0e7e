// Tests of classes and windows: registration, the class dialog's creation
// with its creation record and extra bytes, its size in dialog units, focus
// on activation, and finding windows.
#include "test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Written by RecordingProc. Both values outlive a test, so CreateSeen is reset before the window
// is created.
HINSTANCE CreateInstance;
bool CreateSeen;

// Answers WM_CREATE with 0, which lets creation go on; -1 would make CreateWindowExA destroy the
// window. WM_NCCREATE has to reach DefWindowProc, since a zero answer there cancels creation too.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        CreateSeen = true;
        CreateInstance = reinterpret_cast<CREATESTRUCT *>(lParam)->hInstance;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST(WindowClass, RegisteringANameTwiceFailsWhateverItsCase)
{
    WNDCLASS wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandle(NULL);
    wc.lpszClassName = "TwiceClass";
    ATOM atom = RegisterClass(&wc);
    EXPECT_NE(atom, 0);
    wc.lpszClassName = "TWICECLASS";
    EXPECT_EQ(RegisterClass(&wc), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
    // A third spelling removes the class, and the registration after it succeeds only if the name
    // is really free again.
    EXPECT_TRUE(UnregisterClass("twiceclass", GetModuleHandle(NULL)));
    EXPECT_NE(RegisterClass(&wc), 0);
    UnregisterClass("TwiceClass", GetModuleHandle(NULL));
}

TEST(WindowClass, TemplateClassMakesTheDialogAWindowOfThatClass)
{
    WNDCLASS wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = GetModuleHandle(NULL);
    wc.lpszClassName = "unmuddle";  // the template says "UnMuddle"
    // An earlier test may or may not have left the class registered; both cases are fine, any
    // other failure is not.
    ASSERT_TRUE(UnregisterClass("unmuddle", wc.hInstance) ||
                GetLastError() == ERROR_CLASS_DOES_NOT_EXIST);
    ASSERT_NE(RegisterClass(&wc), 0);
    CreateSeen = false;
    HWND main = CreateDialog(wc.hInstance, "unmuddle", NULL, NULL);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(CreateSeen);
    EXPECT_EQ(CreateInstance, wc.hInstance);
    EXPECT_FALSE(IsWindowVisible(main));  // WinMain shows it
    char name[16];
    GetClassName(main, name, sizeof name);
    // The name comes back as registered, not as the template spells it.
    EXPECT_STREQ(name, "unmuddle");
    GetWindowText(main, name, sizeof name);
    EXPECT_STREQ(name, "Un-Muddle");
    // The last offset with room for a four-byte LONG. The old value is 0 because extra bytes start
    // zeroed.
    EXPECT_EQ(SetWindowLong(main, DLGWINDOWEXTRA - 4, 1234), 0);
    EXPECT_EQ(GetWindowLong(main, DLGWINDOWEXTRA - 4), 1234);
    // Four bytes from here would end at DLGWINDOWEXTRA + 1, one too many, so the read is refused
    // and gives 0.
    EXPECT_EQ(GetWindowLong(main, DLGWINDOWEXTRA - 3), 0);  // past the end
    // Class and title are both matched without regard to case.
    EXPECT_EQ(FindWindow("UNMUDDLE", "un-muddle"), main);
    DestroyWindow(main);
    UnregisterClass("unmuddle", wc.hInstance);
}

TEST(Windows, ShowingTheMainWindowSendsItTheFocus)
{
    HWND main = CreateMainDialog();
    EXPECT_EQ(Log.setFocus, 0);
    // Showing a top-level window also activates it, and activation is what brings the focus;
    // creation alone brought none.
    ShowWindow(main, SW_SHOWNORMAL);
    EXPECT_EQ(Log.setFocus, 1);
    EXPECT_EQ(GetActiveWindow(), main);
    // The focus ends up on a control, not on the dialog itself.
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 24);
    // Disabling a control must leave its parent enabled.
    EnableWindow(GetDlgItem(main, 23), FALSE);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, 23)));
    EXPECT_TRUE(IsWindowEnabled(main));
    DestroyWindow(main);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

// Dialog units become pixels from the dialog font's base units, rounded as MulDiv rounds.
TEST(Windows, MainDialogsClientAreaIsItsTemplateSizeInDialogUnits)
{
    HWND main = CreateMainDialog();
    RECT client = {}, size = {0, 0, 292, 120};
    // The dialog is never shown, so this also covers measuring a hidden frame.
    ASSERT_TRUE(GetClientRect(main, &client));
    ASSERT_TRUE(MapDialogRect(main, &size));
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    LONG units = GetDialogBaseUnits();  // the system font's, as the template names no font
    // Adding half the divisor rounds to nearest. With base units of 8 by 16 the results are (2336
    // + 2) / 4 = 584 and (1920 + 4) / 8 = 240.
    EXPECT_EQ(size.right, (292 * LOWORD(units) + 2) / 4);
    EXPECT_EQ(size.bottom, (120 * HIWORD(units) + 4) / 8);
    DestroyWindow(main);
}

TEST(Windows, FindWindowExGoesOnAfterTheLastFoundAndTellsItsThread)
{
    HINSTANCE module = GetModuleHandle(NULL);
    // Never shown, yet still found: the search does not look at visibility.
    HWND first = CreateWindow("STATIC", "Twin", WS_POPUP, 0, 0, 10, 10, NULL, NULL, module, NULL);
    HWND second = CreateWindow("STATIC", "Twin", WS_POPUP, 0, 0, 10, 10, NULL, NULL, module, NULL);
    HWND button = CreateWindow("BUTTON", "Twin", WS_CHILD, 0, 0, 10, 10, first, NULL, module, NULL);
    std::set<HWND> found;
    // Each match becomes the next starting point. New windows go to the front of the list, so
    // second is found before first, and then the search gives null.
    for (HWND w = NULL; (w = FindWindowEx(NULL, w, "STATIC", "twin")) != NULL;)
        EXPECT_TRUE(found.insert(w).second) << "found twice";
    EXPECT_EQ(found, (std::set<HWND>{first, second}));  // a child is no top-level window
    EXPECT_EQ(FindWindowEx(first, NULL, "BUTTON", NULL), button);
    // The button is the only child, so nothing follows it.
    EXPECT_EQ(FindWindowEx(first, button, NULL, NULL), nullptr);

    DWORD process = 0;
    EXPECT_EQ(GetWindowThreadProcessId(button, &process), GetCurrentThreadId());
    EXPECT_EQ(process, GetCurrentProcessId());
    DestroyWindow(first);
    DestroyWindow(second);
    // Destroyed handles are only looked up, not read through, so a stale one gives 0.
    EXPECT_EQ(GetWindowThreadProcessId(first, NULL), 0u);
}

}  // namespace
