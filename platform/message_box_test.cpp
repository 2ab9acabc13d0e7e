// Tests of MessageBox as the ui tests use it: a helper window's messages are
// dispatched by the box's modal loop, find the box, read it and close it;
// the owner's timer ticks go on meanwhile; the owner gets the focus back.
// And the box's stop icon, drawn at the desktop's scale.
#include "window_record.h"
#include "test_support.h"

#include <QAccessible>
#include <QImage>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const UINT LOOK = WM_USER + 1;
const UINT KEYS = WM_USER + 2;

struct Seen {
    HWND box = nullptr;
    std::string className, title, text;
    bool ownerEnabled = true;
    bool okEnabled = false;
    int role = 0;
    std::string description;
    bool windowModal = false;  // what the window manager is told
    bool transientForOwner = false;
};

TEST(MessageBoxes, HelperFindsReadsAndClosesItWhileTheOwnerKeepsTicking)
{
    FakeClock clock;
    HWND main = CreateMainDialog();
    ShowWindow(main, SW_SHOWNORMAL);
    Pump(main);
    SetTimer(main, 1, 1000, NULL);
    HWND helper = CreateHelperWindow();
    Seen seen;
    HelperHook = [&](HWND, UINT msg, WPARAM, LPARAM) {
        if (msg != LOOK)
            return;
        HWND box = FindWindow("#32770", NULL);
        seen.box = box;
        char buffer[200];
        GetClassName(box, buffer, sizeof buffer);
        seen.className = buffer;
        GetWindowText(box, buffer, sizeof buffer);
        seen.title = buffer;
        GetDlgItemText(box, 0xFFFF, buffer, sizeof buffer);
        seen.text = buffer;
        seen.ownerEnabled = IsWindowEnabled(main);
        seen.okEnabled = IsWindowEnabled(GetDlgItem(box, IDOK));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(box->widget);
        seen.role = a->role();
        seen.description = a->text(QAccessible::Description).toStdString();
        seen.windowModal = box->widget->windowModality() == Qt::WindowModal;
        seen.transientForOwner =
            box->widget->windowHandle()->transientParent() == main->widget->windowHandle();
        TestNow += 1000;  // the box's loop should now make the owner's tick
    };
    MainHook = [&](HWND, UINT msg, WPARAM, LPARAM) {
        if (msg == WM_TIMER && Log.ticks == 2)
            SendMessage(GetActiveWindow(), WM_COMMAND, IDOK, 0);
        else if (msg == WM_TIMER)
            TestNow += 1000;
        return false;
    };
    PostMessage(helper, LOOK, 0, 0);
    int focusBefore = Log.setFocus;
    int result = MessageBox(main, "Word 2 contains non-alphabetic characters", "Un-Muddle",
                            MB_OK | MB_ICONHAND);
    EXPECT_EQ(result, IDOK);
    ASSERT_NE(seen.box, nullptr);
    EXPECT_EQ(seen.className, "#32770");
    EXPECT_EQ(seen.title, "Un-Muddle");
    EXPECT_EQ(seen.text, "Word 2 contains non-alphabetic characters");
    EXPECT_FALSE(seen.ownerEnabled);
    EXPECT_TRUE(seen.okEnabled);
    EXPECT_EQ(seen.role, int(QAccessible::AlertMessage));
    EXPECT_EQ(seen.description, seen.text);
    EXPECT_TRUE(seen.windowModal);
    EXPECT_TRUE(seen.transientForOwner);
    EXPECT_EQ(Log.ticks, 3);
    EXPECT_FALSE(IsWindow(seen.box));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_GT(Log.setFocus, focusBefore);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 24);
    MSG msg;
    EXPECT_TRUE(PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE));  // the outer loop wakes at once
    EXPECT_EQ(msg.message, UINT(WM_NULL));
    Pump(main);
    DestroyWindow(helper);
    DestroyWindow(main);
}

struct KeyCase {
    UINT type;
    std::vector<int> keys;  // pressed in turn on the focused button
    int result;
};

TEST(MessageBoxes, KeysAnswerIt)
{
    const KeyCase cases[] = {
        {MB_OK, {VK_RETURN}, IDOK},
        {MB_OK, {VK_ESCAPE}, IDOK},
        {MB_OK | MB_ICONHAND, {VK_SPACE}, IDOK},
        {MB_OK | MB_ICONHAND, {VK_TAB, VK_RETURN}, IDOK},  // Tab stays on the one button
    };
    HWND main = CreateMainDialog();
    ShowWindow(main, SW_SHOWNORMAL);
    Pump(main);
    HWND helper = CreateHelperWindow();
    for (const KeyCase &c : cases) {
        size_t next = 0;
        HelperHook = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) {
            if (msg != KEYS || next == c.keys.size())
                return;
            PressKey(c.keys[next++]);
            PostMessage(hwnd, KEYS, 0, 0);
        };
        PostMessage(helper, KEYS, 0, 0);
        EXPECT_EQ(MessageBox(main, "text", "Un-Muddle", c.type), c.result) << c.type;
        EXPECT_EQ(next, c.keys.size()) << c.type;
        HelperHook = nullptr;
        Pump(main);
    }
    DestroyWindow(helper);
    DestroyWindow(main);
}

// Red enough to be the sign's face, with no white of the rim or the text in it.
bool IsRed(QRgb p)
{
    return qAlpha(p) == 255 && qRed(p) > 180 && qGreen(p) < 60 && qBlue(p) < 60;
}

TEST(MessageBoxes, TheStopIconsTextKeepsAPixelOfRedFromTheRimAtEveryScale)
{
    EnsureQt();
    HICON stop = LoadIconA(nullptr, IDI_HAND);
    ASSERT_NE(stop, nullptr);
    for (double scale : {1.0, 1.25, 1.5, 2.0}) {
        const QImage image =
            IconPixmap(stop, 32, scale).toImage().convertToFormat(QImage::Format_ARGB32);
        const int n = int(32 * scale + 0.5);
        ASSERT_EQ(image.width(), n) << scale;
        // Everything not red that the outside reaches (the rim, the outline,
        // the transparent corners) is the rim's; the rest is the text.
        std::vector<char> outside(size_t(n * n), 0);
        std::vector<QPoint> todo{QPoint(0, 0)};
        outside[0] = 1;
        while (!todo.empty()) {
            const QPoint at = todo.back();
            todo.pop_back();
            for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const QPoint next = at + step;
                if (next.x() < 0 || next.y() < 0 || next.x() >= n || next.y() >= n)
                    continue;
                char &seen = outside[size_t(next.y() * n + next.x())];
                if (!seen && !IsRed(image.pixel(next))) {
                    seen = 1;
                    todo.push_back(next);
                }
            }
        }
        // Inside the red face there is nothing of the rim: the text is
        // apart from it, and there is text.
        const double face = 0.82 * (n / 2.0) * std::cos(22.5 * M_PI / 180.0) - 1.5;
        int text = 0, rimInside = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                if (IsRed(image.pixel(x, y)))
                    continue;
                const bool inFace = std::hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0) < face;
                if (outside[size_t(y * n + x)])
                    rimInside += inFace;
                else
                    ++text;
            }
        EXPECT_EQ(rimInside, 0) << "the text touches the rim at scale " << scale;
        EXPECT_GT(text, n * n / 40) << "no text at scale " << scale;
    }
}

}  // namespace
