// Long runs of the main window: a hundred hours of clock ticks, and ten
// thousand presses of the two buttons with the bundled dictionaries, checked
// for the clock's text and for memory that stays flat.
#include <gtest/gtest.h>

#include <malloc.h>
#include <stdio.h>
#include <sys/resource.h>

#include <chrono>

#include "test_support.h"
#include "unmuddle.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ASAN 1
#endif
#ifdef UNDER_ASAN
// The sanitizer's allocator keeps its own count; GCC ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif

#define TEN_HOURS (10 * 3600)  // ticks
#define HUNDRED_HOURS (100 * 3600)
#define PRESSES 10000           // Solve and Start Practice, alternating
#define WARM_UP_PRESSES 1000    // caches filled, lazily made things made
#define HEAP_SLACK (64 * 1024)  // bytes the heap may differ by, warm to end

// Bytes in use by the program, as the allocator counts them.
static size_t HeapInUse()
{
#ifdef UNDER_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

static long PeakRssKiB()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

static double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class LongRun : public testing::Test {
protected:
    void SetUp() override { dicts.CopyBundled(); }

    DictionaryFolder dicts;
    MainWindow win;
};

TEST_F(LongRun, ClockShowsTenAndThenAHundredHoursOfTicks)
{
    BoxDriver driver(win.hwnd());
    driver.Arm();
    auto start = std::chrono::steady_clock::now();

    win.Press(IDC_START_PRACTICE);
    win.Tick(TEN_HOURS);
    EXPECT_EQ(win.Text(IDC_ELAPSED), "10:00:00");

    win.Press(IDC_START_PRACTICE);
    win.Tick(HUNDRED_HOURS);
    EXPECT_EQ(win.Text(IDC_ELAPSED), "100:00:00");
    win.Tick();
    EXPECT_EQ(win.Text(IDC_ELAPSED), "100:00:01");

    EXPECT_TRUE(driver.seen.empty());
    printf("long run: %d ticks in %.2f s\n", TEN_HOURS + HUNDRED_HOURS + 1, SecondsSince(start));
}

TEST_F(LongRun, TenThousandPressesLeaveTheHeapFlat)
{
    win.SetText(IDC_MIN_LENGTH, "3");
    win.SetText(IDC_MAX_LENGTH, "6");
    BoxDriver driver(win.hwnd());
    driver.Arm();
    auto start = std::chrono::steady_clock::now();

    size_t warm = 0;
    long warmRss = 0;
    int emptyLists = 0;
    for (int press = 0; press < PRESSES; press++) {
        if (press == WARM_UP_PRESSES) {
            warm = HeapInUse();
            warmRss = PeakRssKiB();
        }
        if (press % 2 == 0) {
            win.Press(IDC_START_PRACTICE);
        } else {
            win.Press(IDC_SOLVE);
            // Every practice word is a dictionary word, so each list gets it.
            for (int k = 1; k <= WORD_FIELDS; k++)
                emptyLists += win.List(k).empty();
        }
        if (!win.Enabled(IDC_SOLVE) || !win.Enabled(IDC_START_PRACTICE))
            FAIL() << "a button stayed disabled after press " << press;
    }
    size_t end = HeapInUse();
    long endRss = PeakRssKiB();

    EXPECT_EQ(emptyLists, 0);
    EXPECT_TRUE(driver.seen.empty());
    EXPECT_LE(end, warm + HEAP_SLACK) << "heap grew from " << warm << " to " << end << " bytes";
    printf("long run: %d presses in %.2f s; heap in use %zu bytes after %d presses, %zu at the "
           "end; peak RSS %ld KiB then, %ld KiB at the end\n",
           PRESSES, SecondsSince(start), warm, WARM_UP_PRESSES, end, warmRss, endRss);
}
