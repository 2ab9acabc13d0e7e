// Tests of the edit control's text: cut at the buffer size, and bytes that
// survive a round trip.
#include "test_support.h"

#include <string.h>

#include <gtest/gtest.h>

namespace {

TEST(EditText, IsCutAtOneLessThanTheBufferSizeAndEnded)
{
    // The sizes sit around the ten-character text: 9 leaves room for eight characters and the
    // terminator, 11 is the first that holds everything, and 20 shows that spare room changes
    // nothing.
    const struct {
        int size;
        const char *expected;
    } cases[] = {
        {1, ""},           {2, "A"},           {9, "ABCDEFGH"},
        {10, "ABCDEFGHI"}, {11, "ABCDEFGHIJ"}, {20, "ABCDEFGHIJ"},
    };
    HWND main = CreateMainDialog();
    SetDlgItemText(main, 24, "ABCDEFGHIJ");
    for (const auto &c : cases) {
        char buffer[32];
        // The fill makes a stray write visible. The largest size is 20, so buffer[c.size] stays
        // inside the 32 bytes.
        memset(buffer, '#', sizeof buffer);
        UINT n = GetDlgItemText(main, 24, buffer, c.size);
        EXPECT_EQ(n, strlen(c.expected)) << c.size;
        EXPECT_STREQ(buffer, c.expected) << c.size;
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer at size " << c.size;
    }
    // With a size of 0 not even a terminator may be written.
    char untouched[2] = {'#', '#'};
    EXPECT_EQ(GetWindowText(GetDlgItem(main, 24), untouched, 0), 0);
    EXPECT_EQ(untouched[0], '#');
    DestroyWindow(main);
}

TEST(EditText, KeepsEveryByteOnARoundTrip)
{
    // Eight bytes; t and ~ are not hex digits, so the escapes before them end where they should.
    const char bytes[] = "\x80\xA0\xE9t\xE9\xFF~\x7F";
    HWND main = CreateMainDialog();
    SetDlgItemText(main, 25, bytes);
    char back[20];
    EXPECT_EQ(GetDlgItemText(main, 25, back, sizeof back), strlen(bytes));
    EXPECT_STREQ(back, bytes);
    EXPECT_EQ(GetWindowTextLength(GetDlgItem(main, 25)), int(strlen(bytes)));
    DestroyWindow(main);
}

TEST(EditText, SettingTheTextNotifiesTheParent)
{
    HWND main = CreateMainDialog();
    SetDlgItemText(main, 26, "x");
    // Comparing the whole list also catches an extra, repeated or reordered notification.
    EXPECT_EQ(Log.commands,
              (std::vector<WPARAM>{MAKEWPARAM(26, EN_UPDATE), MAKEWPARAM(26, EN_CHANGE)}));
    DestroyWindow(main);
}

TEST(EditText, MissingControlGivesAnEmptyString)
{
    HWND main = CreateMainDialog();
    // Starts out non-empty, so a call that left the buffer alone would fail.
    char buffer[4] = "abc";
    EXPECT_EQ(GetDlgItemText(main, 999, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
    DestroyWindow(main);
}

}  // namespace
