// The elapsed-time clock: its text, and what the ticks after a practice
// start show.
#include <gtest/gtest.h>

#include "globals.h"
#include "test_support.h"
#include "unmuddle.h"

// Tests the clock first as plain formatting, with counters handed straight to FormatElapsedTime,
// and then through a real main window. The window tests write a dictionary, start a practice by
// its button and tick, then read the elapsed field. The counters are program-wide variables, so
// some tests also set or read them directly.
struct TimeCase {
    int32_t hours, minutes, seconds;
    const char *text;
};

// GoogleTest finds this by argument type and uses it to print the case in failure messages.
static void PrintTo(const TimeCase &c, std::ostream *os)
{
    *os << c.text;
}

class ElapsedTextTest : public testing::TestWithParam<TimeCase> {};

TEST_P(ElapsedTextTest, PadsEachCounterBelowTenWithOneZero)
{
    const TimeCase &c = GetParam();
    // The longest case, 2147483647:59:59, takes 16 characters and the closing zero, so at least 17
    // bytes are needed.
    char text[ELAPSED_TEXT_SIZE];
    FormatElapsedTime(text, c.hours, c.minutes, c.seconds);
    EXPECT_STREQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ElapsedTextTest,
                         testing::Values(TimeCase{0, 0, 0, "00:00:00"},
                                         TimeCase{0, 1, 5, "00:01:05"},
                                         TimeCase{9, 59, 10, "09:59:10"},
                                         TimeCase{100, 0, 9, "100:00:09"},
                                         TimeCase{2147483647, 59, 59, "2147483647:59:59"}));

class ClockTest : public testing::Test {
protected:
    void StartPractice()
    {
        // With both lengths 3, the three-letter dictionary is the one a test must have written
        // before this call.
        win.SetText(IDC_MIN_LENGTH, "3");
        win.SetText(IDC_MAX_LENGTH, "3");
        win.Press(IDC_START_PRACTICE);
        ASSERT_EQ(PracticeRunning, 1);
    }

    DictionaryFolder dicts;
    MainWindow win;
};

struct TickCase {
    int ticks;
    const char *text;
};

static void PrintTo(const TickCase &c, std::ostream *os)
{
    *os << c.ticks << " ticks";
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// beside ClockTest's.
class ClockTicksTest : public ClockTest, public testing::WithParamInterface<TickCase> {};

TEST_P(ClockTicksTest, ShowsTheTicksSincePracticeStarted)
{
    dicts.Write(3, {"ASK", "BOX", "CUP", "DIG"});
    StartPractice();
    win.Tick(GetParam().ticks);
    EXPECT_EQ(win.Text(IDC_ELAPSED), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockTicksTest,
                         testing::Values(TickCase{1, "00:00:01"}, TickCase{59, "00:00:59"},
                                         TickCase{60, "00:01:00"}, TickCase{75, "00:01:15"},
                                         TickCase{3599, "00:59:59"}, TickCase{3600, "01:00:00"},
                                         TickCase{36000, "10:00:00"}));

TEST_F(ClockTest, PrintsHoursAboveNinetyNineInFull)
{
    dicts.Write(3, {"ASK", "BOX", "CUP", "DIG"});
    StartPractice();
    // Set after StartPractice, which zeroes the counters; this saves ticking 359,999 times to
    // reach 99:59:59.
    ElapsedHours = 99;
    ElapsedMinutes = 59;
    ElapsedSeconds = 59;
    win.Tick();
    EXPECT_EQ(win.Text(IDC_ELAPSED), "100:00:00");
}

TEST_F(ClockTest, TicksWithoutPracticeLeaveTheFieldEmpty)
{
    win.Tick(90);
    EXPECT_EQ(win.Text(IDC_ELAPSED), "");
    EXPECT_EQ(ElapsedMinutes, 1);
    EXPECT_EQ(ElapsedSeconds, 30);
}

TEST_F(ClockTest, SolveFreezesTheFieldAtItsLastTime)
{
    dicts.Write(3, {"ASK", "BOX", "CUP", "DIG"});
    StartPractice();
    win.Tick(12);
    // Were PracticeRunning still set after this, the 30 later ticks would overwrite 00:00:12.
    win.Press(IDC_SOLVE);
    win.Tick(30);
    EXPECT_EQ(win.Text(IDC_ELAPSED), "00:00:12");
}
