// Tests of the list box: the sorted order, as Windows has it, and the string
// and selection messages.
#include "test_support.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Reads the list back in row order through the same messages a program sends. LB_GETTEXT copies
// the text plus its terminating zero, so the string is first sized by LB_GETTEXTLEN and the zero
// lands on its own terminator.
std::vector<std::string> Items(HWND list)
{
    std::vector<std::string> items;
    int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::string s(size_t(SendMessage(list, LB_GETTEXTLEN, WPARAM(i), 0)), '\0');
        SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(&s[0]));
        items.push_back(s);
    }
    return items;
}

TEST(ListBox, SortedListIgnoresCaseAndPutsANewItemAheadOfItsEquals)
{
    // Each index depends on the adds before it. With adam, bob, Eve, Zed in place, "EVE" compares
    // equal to "Eve" and takes row 2 ahead of it; "\xE9t\xE9" then takes row 2 as well, since t
    // sorts before v.
    const struct {
        const char *text;
        LRESULT index;  // where LB_ADDSTRING put it
    } adds[] = {{"Eve", 0}, {"Zed", 1}, {"adam", 0}, {"bob", 1}, {"EVE", 2}, {"\xE9t\xE9", 2}};
    HWND main = CreateMainDialog();
    HWND list = GetDlgItem(main, 28);
    for (const auto &a : adds)
        EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, LPARAM(a.text)), a.index) << a.text;
    EXPECT_EQ(Items(list),
              (std::vector<std::string>{"adam", "bob", "\xE9t\xE9", "EVE", "Eve", "Zed"}));
    DestroyWindow(main);
}

// Windows' word sort for code page 1252: symbols, digits, then letters, with
// accents second to the letters themselves and hyphens and apostrophes last.
TEST(ListBox, SortedListOrdersSymbolsDigitsLettersAccentsAndHyphensAsWindows)
{
    // The order of adding matters for equals: "\xDF" has the same key as "ss" and "\xE6" the same
    // as "ae", so the spelled-out pair, added later, ends up in front.
    const char *adds[] = {"ac", "a-c", "a9",     "ab",     "a1",   "a'b", "a b",  "a-b",
                          "a",  "evf", "\xEAve", "\xE9ve", "Eve",  "e",   "\xDF", "ss",
                          "10", "9",   "_",      "z",      "\xFF", "Y",   "\xE6", "ae"};
    HWND main = CreateMainDialog();
    HWND list = GetDlgItem(main, 29);
    for (const char *a : adds)
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(a));
    // Strings compare weight by weight, so "10" precedes "9". "ab", "a'b" and "a-b" tie on
    // letters; the one without a mark leads, then the apostrophe's lower weight decides.
    EXPECT_EQ(Items(list), (std::vector<std::string>{
                               "_",      "10",     "9",   "a",   "a b",  "a1",   "a9",   "ab",
                               "a'b",    "a-b",    "ac",  "a-c", "ae",   "\xE6", "e",    "Eve",
                               "\xE9ve", "\xEAve", "evf", "ss",  "\xDF", "Y",    "\xFF", "z"}));
    DestroyWindow(main);
}

TEST(ListBox, ResetEmptiesItAndSelectionFollowsTheMessages)
{
    HWND main = CreateMainDialog();
    HWND list = GetDlgItem(main, 29);
    for (const char *s : {"ONE", "TWO", "THREE"})
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(s));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    // With three items the last row is 2, so 3 clears the selection and returns LB_ERR.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 3, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 3, 0), LB_ERR);
    // A start of -1 searches from row 0, and case is ignored as in sorting.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("two")),
              2);  // sorted: ONE THREE TWO
    EXPECT_EQ(SendMessage(list, LB_RESETCONTENT, 0, 0), 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    for (WPARAM c : Log.commands)
        EXPECT_NE(HIWORD(c), LBN_SELCHANGE) << "the program's own changes are not notified";
    DestroyWindow(main);
}

}  // namespace
