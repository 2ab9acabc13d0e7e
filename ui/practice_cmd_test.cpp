// The Start Practice command and its length-field rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "globals.h"
#include "practice/practice.h"
#include "test_support.h"
#include "unmuddle.h"

// Tests the length rule by itself and then the whole Start Practice command on a window with small
// dictionaries. One table of cases serves both: first the text goes straight to ApplyLengthRule,
// then through the minimum field and a button press. The remaining tests follow the words, the
// clock and the buttons through a successful start, a failed one and a repeated one.
struct LengthCase {
    const char *text;
    int16_t before;
    int16_t expected;
};

// PrintToString quotes the text and escapes bytes such as \x80, which would be unreadable in a
// failure message.
static void PrintTo(const LengthCase &c, std::ostream *os)
{
    *os << testing::PrintToString(std::string(c.text)) << " after " << c.before;
}

// The text is compared byte by byte, not as a number. "10" sorts below "3" and gives 3, and "60"
// sorts above "6" and gives 6. "35" and "4 " lie between the two and equal no single digit, so the
// setting before is kept. strcmp compares bytes as unsigned, so "\x80" and "\xff" lie above "6"
// too.
static const LengthCase LengthCases[] = {
    {"", 4, 3},   {"10", 5, 3}, {"2", 5, 3}, {"-4", 5, 3}, {" 5", 5, 3},   {"3", 5, 3},
    {"4", 3, 4},  {"5", 3, 5},  {"6", 3, 6}, {"35", 4, 4}, {"4 ", 5, 5},   {"5a", 4, 4},
    {"60", 3, 6}, {"6 ", 3, 6}, {"7", 3, 6}, {"x", 4, 6},  {"\x80", 4, 6}, {"\xff", 3, 6},
};

class LengthRuleTest : public testing::TestWithParam<LengthCase> {};

TEST_P(LengthRuleTest, ComparesTheTextAsAString)
{
    const LengthCase &c = GetParam();
    EXPECT_EQ(ApplyLengthRule(c.text, c.before), c.expected) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(Cases, LengthRuleTest, testing::ValuesIn(LengthCases));

class StartPracticeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each length from 3 to 6 gets at least five words, enough for a puzzle's four different
        // ones.
        dicts.Write(3, {"ASK", "BOX", "CUP", "DIG", "ELM", "FIN"});
        dicts.Write(4, {"BOLT", "DUSK", "FERN", "GLUM", "HYMN", "JAZZ", "KNOB", "PLUM"});
        dicts.Write(5, {"BLAZE", "CHORD", "DWARF", "FLING", "GHOST"});
        dicts.Write(6, {"BRONZE", "CASTLE", "FLIGHT", "JUMPER", "PLANET"});
    }

    void SetLengths(const char *min, const char *max)
    {
        win.SetText(IDC_MIN_LENGTH, min);
        win.SetText(IDC_MAX_LENGTH, max);
    }

    DictionaryFolder dicts;
    MainWindow win;
};

TEST_F(StartPracticeTest, WritesTheLengthFieldsBackThroughTheRule)
{
    for (const LengthCase &c : LengthCases) {
        // The command passes this variable to the rule as the earlier setting, so "35" after 4
        // must come back as 4. The maximum stays 6, so the minimum is never lowered to it.
        MinWordLength = c.before;
        SetLengths(c.text, "6");
        win.Press(IDC_START_PRACTICE);
        EXPECT_EQ(MinWordLength, c.expected) << '"' << c.text << '"';
        EXPECT_EQ(win.Text(IDC_MIN_LENGTH), std::to_string(c.expected)) << '"' << c.text << '"';
        EXPECT_EQ(win.Text(IDC_MAX_LENGTH), "6");
    }
}

TEST_F(StartPracticeTest, LowersTheMinimumToTheMaximum)
{
    // Both texts are valid alone. The command then finds 5 above 3 and lowers the minimum, leaving
    // the maximum as it is.
    SetLengths("5", "3");
    win.Press(IDC_START_PRACTICE);
    EXPECT_EQ(win.Text(IDC_MIN_LENGTH), "3");
    EXPECT_EQ(win.Text(IDC_MAX_LENGTH), "3");
    for (int id = IDC_WORD1; id <= IDC_WORD4; id++)
        EXPECT_EQ(win.Text(id).size(), 3u);
}

TEST_F(StartPracticeTest, FillsFourWordsOfOneLengthAndStartsTheClock)
{
    SetLengths("4", "6");
    win.SetText(IDC_WORD1, "old");
    win.Press(IDC_START_PRACTICE);

    // Any length from 4 to 6 may be picked, so the first word sets what the others must match.
    size_t length = win.Text(IDC_WORD1).size();
    EXPECT_GE(length, 4u);
    EXPECT_LE(length, 6u);
    std::set<std::string> words;
    for (int id = IDC_WORD1; id <= IDC_WORD4; id++) {
        std::string word = win.Text(id);
        EXPECT_EQ(word.size(), length);
        EXPECT_TRUE(
            std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
        words.insert(word);
    }
    // A set drops duplicates, so a size of 4 means that all the words differ.
    EXPECT_EQ(words.size(), 4u);
    for (int k = 1; k <= 4; k++)
        EXPECT_TRUE(win.List(k).empty());
    EXPECT_EQ(PracticeRunning, 1);
    win.Tick();
    EXPECT_EQ(win.Text(IDC_ELAPSED), "00:00:01");
}

TEST_F(StartPracticeTest, MissingDictionaryChangesNothingButShowsTheMessage)
{
    SetLengths("4", "4");
    win.Press(IDC_START_PRACTICE);
    win.Tick(5);
    std::vector<std::string> before;
    for (int id = IDC_WORD1; id <= IDC_WORD4; id++)
        before.push_back(win.Text(id));

    // Without this dictionary no puzzle of length 5 can be made, so the command takes its failure
    // branch, which touches neither the words nor the counters.
    dicts.Remove(5);
    SetLengths("5", "5");
    // The clock stood at 5 seconds, and the 3 ticks inside the box bring it to 8; the tick after
    // it makes 9.
    BoxDriver driver(win.hwnd(), 3);
    driver.Arm();
    win.Press(IDC_START_PRACTICE);

    ASSERT_EQ(driver.seen.size(), 1u);
    EXPECT_EQ(driver.seen[0].text, "Word length not supported (3 to 6 chars only)");
    EXPECT_EQ(driver.seen[0].title, "Un-Muddle");
    // The command disables both buttons at its start and enables them at its end, so they are off
    // while the box is up.
    EXPECT_FALSE(driver.seen[0].solveEnabled);
    EXPECT_FALSE(driver.seen[0].practiceEnabled);
    // The running practice's time goes on showing inside the box.
    EXPECT_EQ(driver.seen[0].elapsed, "00:00:08");
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(win.Text(IDC_WORD1 + k), before[k]);
    EXPECT_EQ(PracticeRunning, 1);
    win.Tick();
    EXPECT_EQ(win.Text(IDC_ELAPSED), "00:00:09");
    EXPECT_TRUE(win.Enabled(IDC_SOLVE));
    EXPECT_TRUE(win.Enabled(IDC_START_PRACTICE));
}

TEST_F(StartPracticeTest, RestartsTheClockOnlyWithTheNewWords)
{
    win.Press(IDC_START_PRACTICE);
    win.Tick(40);
    win.Press(IDC_START_PRACTICE);
    // The command zeroes the counters without writing the field, so the old time stays until a
    // tick writes 00:00:01.
    EXPECT_EQ(win.Text(IDC_ELAPSED), "00:00:40");  // kept until the first tick
    win.Tick();
    EXPECT_EQ(win.Text(IDC_ELAPSED), "00:00:01");
}

static long FixedSecond(void)
{
    return 86400L * 365 + 1234;
}

TEST_F(StartPracticeTest, TwoPressesInOneSecondGiveTheSamePuzzle)
{
    SetPracticeClock(FixedSecond);
    // The widest range, so that the choice of length has to repeat as well as the words.
    SetLengths("3", "6");
    std::vector<std::string> first, second;
    win.Press(IDC_START_PRACTICE);
    for (int id = IDC_WORD1; id <= IDC_WORD4; id++)
        first.push_back(win.Text(id));
    win.Press(IDC_START_PRACTICE);
    for (int id = IDC_WORD1; id <= IDC_WORD4; id++)
        second.push_back(win.Text(id));
    // The clock setting outlives this test's window, so it is put back before later tests run.
    SetPracticeClock(nullptr);
    EXPECT_EQ(first, second);
}
