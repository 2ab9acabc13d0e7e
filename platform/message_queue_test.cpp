// Tests of the message queue and loop: the close sequence, the loop's exit
// value, the desktop's close request, and TranslateMessage's ordering.
#include "window_record.h"
#include "test_support.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Runs real windows and posted messages through the queue and checks what comes out and in which
// order. ClosingProc records the closing messages in CloseLog, which CreateClosingWindow empties,
// so the log covers one window at a time. The two close tests let RunLoop dispatch until WM_QUIT;
// the other two take messages out by hand and dispatch none.
std::vector<UINT> CloseLog;

LRESULT CALLBACK ClosingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SYSCOMMAND || msg == WM_CLOSE || msg == WM_DESTROY)
        CloseLog.push_back(msg);
    if (msg == WM_DESTROY) {
        // The 7 comes back as WM_QUIT's wParam, which RunLoop returns.
        PostQuitMessage(7);
        return 0;
    }
    // Default handling leads from SC_CLOSE to WM_CLOSE and on to destruction; without it the log
    // would stop at WM_SYSCOMMAND.
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// GetMessage, TranslateMessage, DispatchMessage until WM_QUIT, as WinMain does.
WPARAM RunLoop()
{
    MSG msg;
    while (GetMessage(&msg, NULL, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return msg.wParam;
}

HWND CreateClosingWindow()
{
    RegisterTestClass("TestClosing", ClosingProc, 0);
    CloseLog.clear();
    return CreateWindow("TestClosing", "Closing", WS_OVERLAPPED | WS_SYSMENU, 10, 10, 100, 80, NULL,
                        NULL, GetModuleHandle(NULL), NULL);
}

TEST(MessageQueue, SysCloseClosesDestroysAndEndsTheLoopWithTheQuitCode)
{
    HWND hwnd = CreateClosingWindow();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(RunLoop(), 7u);
    EXPECT_EQ(CloseLog, (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(MessageQueue, DesktopCloseRequestArrivesAsSysClose)
{
    HWND hwnd = CreateClosingWindow();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    hwnd->widget->close();  // what the window manager's close button does
    // The close request is only queued so far; the window goes when RunLoop dispatches it.
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(RunLoop(), 7u);
    EXPECT_EQ(CloseLog, (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
}

TEST(MessageQueue, TranslatedCharacterComesBeforeLaterPostedMessages)
{
    HWND hwnd = CreateHelperWindow();
    PostMessage(hwnd, WM_KEYDOWN, 'A', 1);
    PostMessage(hwnd, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, NULL, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_KEYDOWN));
    // WM_CHAR goes to the front of the posted queue, ahead of the WM_USER already waiting there.
    TranslateMessage(&msg);
    ASSERT_TRUE(GetMessage(&msg, NULL, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_CHAR));
    EXPECT_EQ(msg.wParam, WPARAM('a'));
    ASSERT_TRUE(GetMessage(&msg, NULL, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_USER));
    DestroyWindow(hwnd);
}

TEST(MessageQueue, MessagesForADestroyedWindowAreDropped)
{
    HWND hwnd = CreateHelperWindow();
    PostMessage(hwnd, WM_USER, 0, 0);
    DestroyWindow(hwnd);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, hwnd, 0, 0, PM_NOREMOVE));
    // Posting to a handle that is no longer live fails instead of queueing.
    EXPECT_FALSE(PostMessage(hwnd, WM_USER, 0, 0));
}

}  // namespace
