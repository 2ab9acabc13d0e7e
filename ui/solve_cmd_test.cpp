// The Solve command, driven through the window procedure as a click would.
#include <gtest/gtest.h>

#include <algorithm>

#include "globals.h"
#include "test_support.h"
#include "unmuddle.h"

using Items = std::vector<std::string>;

// Shared fixture: SetUp writes one small dictionary for each word length from 3 to 6, and the
// tests press Solve and read the window back. The expected lists follow from these words, so a
// change here changes what the tests must expect.
class SolveCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Twelve anagrams of OPST, so the list must sort and stop at ten.
        dicts.Write(4, {"TOPS", "STOP", "SPOT", "POTS", "OPTS", "POST", "DOGS", "TOPS", "STOP",
                        "SPOT", "POTS", "OPTS", "POST"});
        dicts.Write(3, {"CAT", "ACT", "DOG"});
        dicts.Write(5, {"ANGER", "RANGE", "SNAKE"});
        dicts.Write(6, {"LISTEN", "SILENT", "TINSEL"});
    }

    // Stands before win because members are destroyed in reverse order: the window goes first,
    // while its folder is still the current one.
    DictionaryFolder dicts;
    MainWindow win;
};

TEST_F(SolveCommandTest, UpperCasesWordsAndListsFirstTenAnswersSorted)
{
    win.SetText(IDC_WORD1, "stop");
    win.SetText(IDC_WORD2, "tAc");
    BoxDriver driver(win.hwnd());
    driver.Arm();
    win.Press(IDC_SOLVE);

    EXPECT_TRUE(driver.seen.empty());
    EXPECT_EQ(win.Text(IDC_WORD1), "STOP");
    EXPECT_EQ(win.Text(IDC_WORD2), "TAC");
    // The first ten matches in file order are kept, then sorted: TOPS, STOP, SPOT, POTS, OPTS,
    // POST, TOPS, STOP, SPOT, POTS. The second OPTS and POST come eleventh and twelfth and are
    // left out, so these two appear once and the other four words twice.
    EXPECT_EQ(win.List(1), (Items{"OPTS", "POST", "POTS", "POTS", "SPOT", "SPOT", "STOP", "STOP",
                                  "TOPS", "TOPS"}));
    EXPECT_EQ(win.List(2), (Items{"ACT", "CAT"}));
    EXPECT_TRUE(win.List(3).empty());
    EXPECT_TRUE(win.Enabled(IDC_SOLVE));
    EXPECT_TRUE(win.Enabled(IDC_START_PRACTICE));
}

struct FailingWord {
    const char *typed;
    const char *shown;
    const char *message;
};

// gtest calls this to name a failing case; going through std::string prints a byte such as 0xE9 as
// an escape.
static void PrintTo(const FailingWord &c, std::ostream *os)
{
    *os << testing::PrintToString(std::string(c.typed));
}

class SolveFailingWordTest : public SolveCommandTest,
                             public testing::WithParamInterface<FailingWord> {};

TEST_P(SolveFailingWordTest, RewritesFieldThreeAndNamesItInTheMessage)
{
    const FailingWord &c = GetParam();
    win.SetText(IDC_WORD3, c.typed);
    BoxDriver driver(win.hwnd());
    driver.Arm();
    win.Press(IDC_SOLVE);

    EXPECT_EQ(win.Text(IDC_WORD3), c.shown);
    ASSERT_EQ(driver.seen.size(), 1u);
    EXPECT_EQ(driver.seen[0].title, "Un-Muddle");
    EXPECT_EQ(driver.seen[0].text, c.message);
    // Both buttons are disabled while the box is open; the checks after it find them enabled
    // again.
    EXPECT_FALSE(driver.seen[0].solveEnabled);
    EXPECT_FALSE(driver.seen[0].practiceEnabled);
    EXPECT_TRUE(win.List(3).empty());
    EXPECT_TRUE(win.Enabled(IDC_SOLVE));
    EXPECT_TRUE(win.Enabled(IDC_START_PRACTICE));
}

// '{' follows 'z' in ASCII, and taking 32 off it as for a letter gives '[', so "ab{" comes back as
// "AB[". Byte 0xE9 stays as it is. Ten letters come back as eight because the command reads the
// field into a fixed slot and writes that copy back.
INSTANTIATE_TEST_SUITE_P(
    Cases, SolveFailingWordTest,
    testing::Values(FailingWord{"ab{", "AB[", "Word 3 contains non-alphabetic characters"},
                    FailingWord{"a1c", "A1C", "Word 3 contains non-alphabetic characters"},
                    FailingWord{"caf\xe9", "CAF\xe9", "Word 3 contains non-alphabetic characters"},
                    FailingWord{"abcdefghij", "ABCDEFGH",
                                "Word 3 word length not supported (3 to 6 characters only)"},
                    FailingWord{"ab", "AB",
                                "Word 3 word length not supported (3 to 6 characters only)"}));

TEST_F(SolveCommandTest, FailingWordsTwoAndFourGetTheirBoxesInOrder)
{
    win.SetText(IDC_WORD1, "tca");
    win.SetText(IDC_WORD2, "x y");
    win.SetText(IDC_WORD3, "lentis");
    win.SetText(IDC_WORD4, "qq");
    BoxDriver driver(win.hwnd());
    driver.Arm();
    win.Press(IDC_SOLVE);

    ASSERT_EQ(driver.seen.size(), 2u);
    EXPECT_EQ(driver.seen[0].text, "Word 2 contains non-alphabetic characters");
    // Words are solved in field order: the first box opens with ACT and CAT listed and field 3
    // still unsolved, and by the second box its three anagrams are there.
    EXPECT_EQ(driver.seen[0].listCounts, (std::vector<int>{2, 0, 0, 0}));
    EXPECT_EQ(driver.seen[1].text, "Word 4 word length not supported (3 to 6 characters only)");
    EXPECT_EQ(driver.seen[1].listCounts, (std::vector<int>{2, 0, 3, 0}));
    EXPECT_EQ(win.List(3), (Items{"LISTEN", "SILENT", "TINSEL"}));
    EXPECT_TRUE(win.List(2).empty());
    EXPECT_TRUE(win.List(4).empty());
}

TEST_F(SolveCommandTest, SolvingTwiceListsNothingTwice)
{
    win.SetText(IDC_WORD1, "act");
    win.Press(IDC_SOLVE);
    win.Press(IDC_SOLVE);
    // The second press clears the lists before filling them; otherwise four items would stand
    // here.
    EXPECT_EQ(win.List(1), (Items{"ACT", "CAT"}));
}

TEST_F(SolveCommandTest, FourEmptyFieldsShowNoBox)
{
    BoxDriver driver(win.hwnd());
    driver.Arm();
    win.Press(IDC_SOLVE);
    EXPECT_TRUE(driver.seen.empty());
    for (int id = IDC_WORD1; id <= IDC_WORD4; id++)
        EXPECT_EQ(win.Text(id), "");
    EXPECT_TRUE(win.Enabled(IDC_SOLVE));
}

TEST_F(SolveCommandTest, MissingDictionaryGetsTheLengthMessage)
{
    // With its file gone, a five-letter word gets the same text as a word of unsupported length.
    // The field is still upper-cased, since that comes before the lookup.
    dicts.Remove(5);
    win.SetText(IDC_WORD1, "range");
    BoxDriver driver(win.hwnd());
    driver.Arm();
    win.Press(IDC_SOLVE);
    ASSERT_EQ(driver.seen.size(), 1u);
    EXPECT_EQ(driver.seen[0].text, "Word 1 word length not supported (3 to 6 characters only)");
    EXPECT_EQ(win.Text(IDC_WORD1), "RANGE");
}

TEST_F(SolveCommandTest, TicksInsideItsBoxCountButLeaveTheFieldAlone)
{
    win.SetText(IDC_MIN_LENGTH, "3");
    win.SetText(IDC_MAX_LENGTH, "3");
    win.Press(IDC_START_PRACTICE);
    win.Tick(7);
    ASSERT_EQ(win.Text(IDC_ELAPSED), "00:00:07");

    win.SetText(IDC_WORD1, "zzz9");
    BoxDriver driver(win.hwnd(), 5);
    driver.Arm();
    win.Press(IDC_SOLVE);

    ASSERT_EQ(driver.seen.size(), 1u);
    // Solve zeroes the counters before the box opens, so five ticks count from 0 to 5, not from 7
    // to 12. The field keeps the seventh tick's text because PracticeRunning is already 0.
    EXPECT_EQ(driver.seen[0].elapsedSeconds, 5);
    EXPECT_EQ(driver.seen[0].elapsed, "00:00:07");
    win.Tick(3);
    EXPECT_EQ(win.Text(IDC_ELAPSED), "00:00:07");
    EXPECT_EQ(PracticeRunning, 0);
}

TEST_F(SolveCommandTest, SolveAfterPracticeListsEachPickedWord)
{
    // Words with no anagrams among themselves: each list is the picked word.
    dicts.Write(4, {"BOLT", "DUSK", "FERN", "GLUM", "HYMN", "JAZZ", "KNOB", "PLUM"});
    win.SetText(IDC_MIN_LENGTH, "4");
    win.SetText(IDC_MAX_LENGTH, "4");
    win.Press(IDC_START_PRACTICE);
    for (int k = 1; k <= 4; k++)
        EXPECT_TRUE(win.List(k).empty());

    std::vector<std::string> scrambled;
    for (int k = 0; k < 4; k++)
        scrambled.push_back(win.Text(IDC_WORD1 + k));
    win.Press(IDC_SOLVE);
    for (int k = 0; k < 4; k++) {
        Items list = win.List(k + 1);
        ASSERT_EQ(list.size(), 1u) << scrambled[k];
        // The field holds the picked word's letters in scrambled order, so both sides are sorted
        // before they are compared.
        std::string a = list[0], b = scrambled[k];
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
    }
}
