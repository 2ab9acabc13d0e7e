// Tests of the practice puzzle generator. The clock seam hands it a chosen
// second; a copy of its draw here picks the seconds that give the draws a
// test needs, so no test waits for or depends on the real clock.
#include "practice/practice.h"

#include <gtest/gtest.h>
#include <string.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lookup/solver.h"
#include "test_dictionary.h"

namespace {

const int32_t SEEDS = 65536;  // every second the generator can tell apart

long FixedSeconds;
long FixedClock(void)
{
    return FixedSeconds;
}

// The generator's draw, reproduced to find seeds: state * 22695477 + 1,
// bits 16..30.
struct TestDraws {
    uint32_t state;
    explicit TestDraws(long seed) : state((uint32_t)seed & 0xFFFFu) {}
    int32_t Next()
    {
        state = state * 22695477u + 1u;
        return (int32_t)((state >> 16) & 0x7FFF);
    }
};

// What one call should do, worked out from its four draws.
struct Plan {
    int32_t length;
    int32_t slotPicks[PUZZLE_WORDS];  // record number for slots 1..4
    int32_t t, s;
};

Plan PlanFor(long seed, int16_t minLength, int16_t maxLength, int32_t wordCount)
{
    TestDraws draws(seed);
    Plan plan;
    int32_t d = draws.Next() % 10;
    plan.length = std::clamp<int32_t>(d % 5 + 3, minLength, maxLength);
    int32_t r = draws.Next();
    int32_t base = wordCount > 1000 ? r % 10000 : wordCount > 100 ? r % 1000 : r % wordCount;
    int32_t picks[PUZZLE_WORDS];
    for (int32_t i = 0; i < PUZZLE_WORDS; i++)
        picks[i] = (base + i * (wordCount / 4)) % wordCount;
    plan.t = draws.Next() % 10;
    static const int32_t ORDERS[3][PUZZLE_WORDS] = {{1, 0, 3, 2}, {2, 3, 0, 1}, {3, 2, 1, 0}};
    const int32_t *order = ORDERS[plan.t <= 2 ? 0 : plan.t <= 5 ? 1 : 2];
    for (int32_t k = 0; k < PUZZLE_WORDS; k++)
        plan.slotPicks[k] = picks[order[k]];
    int32_t u = draws.Next() % 10;
    plan.s = u <= 2 ? 1 : u <= 5 ? 2 : 3;
    return plan;
}

long FindSeed(int16_t minLength, int16_t maxLength, int32_t wordCount,
              const std::function<bool(const Plan &)> &wanted)
{
    for (long seed = 0; seed < SEEDS; seed++) {
        if (wanted(PlanFor(seed, minLength, maxLength, wordCount)))
            return seed;
    }
    ADD_FAILURE() << "no seed gives the wanted draws";
    return 0;
}

std::string SortedLetters(std::string word)
{
    std::sort(word.begin(), word.end());
    return word;
}

// count words of length letters, no two made of the same letters and none
// in alphabetical order, so each scramble names its record.
std::vector<std::string> DistinctWords(int32_t count, int32_t length)
{
    std::vector<std::string> words;
    std::vector<int32_t> letters(length);
    for (int32_t i = 0; i < length; i++)
        letters[i] = i;
    while ((int32_t)words.size() < count) {
        std::string word;
        for (int32_t i = length - 1; i >= 0; i--)
            word += (char)('A' + letters[i]);
        words.push_back(word);
        int32_t i = length - 1;
        while (letters[i] == 26 - length + i)
            i--;
        letters[i]++;
        for (int32_t j = i + 1; j < length; j++)
            letters[j] = letters[j - 1] + 1;
    }
    return words;
}

std::vector<std::string> SlotsOf(const char *block)
{
    std::vector<std::string> slots;
    for (int32_t k = 0; k < PUZZLE_WORDS; k++)
        slots.emplace_back(block + k * WORD_SLOT_SIZE,
                           strnlen(block + k * WORD_SLOT_SIZE, WORD_SLOT_SIZE));
    return slots;
}

class Practice : public InTempDirectory {
protected:
    void SetUp() override
    {
        InTempDirectory::SetUp();
        SetPracticeClock(FixedClock);
    }
    void TearDown() override
    {
        SetPracticeClock(nullptr);
        InTempDirectory::TearDown();
    }

    int32_t Make(long seed, int16_t minLength, int16_t maxLength, char *block)
    {
        FixedSeconds = seed;
        return MakePractice(minLength, maxLength, block);
    }
};

TEST_F(Practice, ScramblesTheWorkedExamples)
{
    const struct {
        int16_t length;
        std::vector<std::string> words;
        int32_t s;
        std::vector<std::string> scrambled;
        // Kept as laid out by hand: a table of cases, one case to a line.
        // clang-format off
    } cases[] = {
        {3, {"CAT", "DOG", "PIG", "COW"}, 1, {"CTA", "GOD", "GIP", "OCW"}},
        {4, {"NOON", "DEED", "BELT", "TOOT"}, 1, {"NNOO", "DEED", "LETB", "TTOO"}},
        {4, {"NOON", "DEED", "BELT", "TOOT"}, 3, {"OONN", "DDEE", "TBLE", "TOOT"}},
    };
    // clang-format on
    for (const auto &c : cases) {
        // Each of the three slot orders, with the dictionary laid out so that
        // the words still land in the slots the example has them in.
        for (int32_t tRow : {0, 3, 6}) {
            long seed = FindSeed(c.length, c.length, PUZZLE_WORDS, [&](const Plan &plan) {
                return plan.s == c.s && plan.t >= tRow && plan.t < tRow + 3;
            });
            Plan plan = PlanFor(seed, c.length, c.length, PUZZLE_WORDS);
            std::vector<std::string> records(PUZZLE_WORDS);
            for (int32_t k = 0; k < PUZZLE_WORDS; k++)
                records[plan.slotPicks[k]] = c.words[k];
            WriteDictionary(c.length, records);

            char block[PUZZLE_SIZE];
            memset(block, 'x', sizeof block);
            ASSERT_EQ(Make(seed, c.length, c.length, block), RESULT_OK);
            EXPECT_EQ(SlotsOf(block), c.scrambled) << c.words[0] << " s=" << c.s << " t=" << plan.t;
        }
    }
}

TEST_F(Practice, SameSecondGivesTheSamePuzzle)
{
    WriteDictionary(4, DistinctWords(200, 4));
    char first[PUZZLE_SIZE] = {};
    char again[PUZZLE_SIZE] = {};
    char dayLater[PUZZLE_SIZE] = {};
    ASSERT_EQ(Make(12345, 4, 4, first), RESULT_OK);
    ASSERT_EQ(Make(12345, 4, 4, again), RESULT_OK);
    ASSERT_EQ(Make(12345 + SEEDS, 4, 4, dayLater), RESULT_OK);  // only the low 16 bits count
    EXPECT_EQ(memcmp(first, again, PUZZLE_SIZE), 0);
    EXPECT_EQ(memcmp(first, dayLater, PUZZLE_SIZE), 0);
}

TEST_F(Practice, LargeDictionaryGivesFourDifferentPickedRecordsEachRearranged)
{
    for (int32_t wordCount : {101, 250, 1000, 1001, 4000}) {
        std::vector<std::string> words = DistinctWords(wordCount, 5);
        std::map<std::string, int32_t> recordOf;
        for (int32_t i = 0; i < wordCount; i++)
            recordOf[SortedLetters(words[i])] = i;
        WriteDictionary(5, words);

        for (long seed = 0; seed < SEEDS; seed += 331) {
            char block[PUZZLE_SIZE];
            ASSERT_EQ(Make(seed, 5, 5, block), RESULT_OK);
            Plan plan = PlanFor(seed, 5, 5, wordCount);
            std::vector<int32_t> seen;
            for (int32_t k = 0; k < PUZZLE_WORDS; k++) {
                std::string slot = SlotsOf(block)[k];
                auto found = recordOf.find(SortedLetters(slot));
                ASSERT_NE(found, recordOf.end()) << slot << " is no rearrangement of a record";
                EXPECT_EQ(found->second, plan.slotPicks[k])
                    << "N " << wordCount << " seed " << seed;
                EXPECT_NE(slot, words[found->second]) << "left unscrambled";
                seen.push_back(found->second);
            }
            std::sort(seen.begin(), seen.end());
            EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "seed " << seed;
        }
    }
}

TEST_F(Practice, FewerThanFourWordsFillEverySlotWithTheOnePick)
{
    const std::vector<std::string> words = {"CAT", "DOG", "PIG"};
    for (int32_t wordCount = 1; wordCount <= 3; wordCount++) {
        WriteDictionary(3, std::vector<std::string>(words.begin(), words.begin() + wordCount));
        for (long seed = 0; seed < 12; seed++) {
            char block[PUZZLE_SIZE];
            memset(block, 'x', sizeof block);
            ASSERT_EQ(Make(seed, 3, 3, block), RESULT_OK);
            const std::string picked = words[PlanFor(seed, 3, 3, wordCount).slotPicks[0]];
            for (const std::string &slot : SlotsOf(block))
                EXPECT_EQ(SortedLetters(slot), SortedLetters(picked))
                    << wordCount << " words, seed " << seed;
        }
    }
}

TEST_F(Practice, FileEndingAfterTheLastPickStillMakesAPuzzle)
{
    // Eight counted, seven present: fine unless record 7 is one of the picks.
    const std::vector<std::string> words = DistinctWords(7, 3);
    WriteDictionary(3, 8, Records(words));
    auto picksLast = [](const Plan &plan) {
        return std::count(plan.slotPicks, plan.slotPicks + PUZZLE_WORDS, 7) > 0;
    };
    long good = FindSeed(3, 3, 8, [&](const Plan &plan) { return !picksLast(plan); });
    long bad = FindSeed(3, 3, 8, picksLast);

    char block[PUZZLE_SIZE];
    ASSERT_EQ(Make(good, 3, 3, block), RESULT_OK);
    Plan plan = PlanFor(good, 3, 3, 8);
    for (int32_t k = 0; k < PUZZLE_WORDS; k++)
        EXPECT_EQ(SortedLetters(SlotsOf(block)[k]), SortedLetters(words[plan.slotPicks[k]]));

    memset(block, 'x', sizeof block);
    EXPECT_EQ(Make(bad, 3, 3, block), RESULT_NO_DICTIONARY);
    EXPECT_EQ(std::string(block, PUZZLE_SIZE), std::string(PUZZLE_SIZE, 'x'));
}

TEST_F(Practice, UnusableDictionaryLeavesTheWholeBlockAsItWas)
{
    const struct {
        const char *what;
        std::function<void()> make;
        // Kept as laid out by hand: a table of cases, one case to a line.
        // clang-format off
    } cases[] = {
        {"no file", [] {}},
        {"directory", [] { ASSERT_TRUE(std::filesystem::create_directory("3dct.idx")); }},
#ifndef _WIN32  // Windows links need a privilege
        {"link loop", [] { ASSERT_EQ(symlink("3dct.idx", "3dct.idx"), 0); }},
#endif
        {"count 0", [] { WriteDictionary(3, 0, Records({"CAT"})); }},
        {"negative count", [] { WriteDictionary(3, -4, Records({"CAT", "DOG", "PIG", "COW"})); }},
        {"too short for a count", [] { WriteFile("3dct.idx", "\x04"); }},
        {"ends before a pick", [] { WriteDictionary(3, 8, Records({"CAT", "DOG"})); }},
        {"huge count, three records", [] { WriteDictionary(3, 2000000000, Records({"CAT", "DOG", "PIG"})); }},
        {"short words", [] { WriteDictionary(3, {"CA", "DO", "PI", "CO"}); }},
        {"long words", [] { WriteDictionary(3, {"CATS", "DOGS", "PIGS", "COWS"}); }},
        {"no NUL", [] { WriteDictionary(3, {"CATXXXXXX", "DOGXXXXXX", "PIGXXXXXX", "COWXXXXXX"}); }},
        {"lower case", [] { WriteDictionary(3, {"cat", "dog", "pig", "cow"}); }},
        {"non-letters", [] { WriteDictionary(3, {"C4T", "D0G", "P1G", "C-W"}); }},
    };
    // clang-format on
    char before[PUZZLE_SIZE];
    for (int32_t i = 0; i < PUZZLE_SIZE; i++)
        before[i] = i % WORD_SLOT_SIZE == 3 ? '\0' : (char)('a' + i % 26);
    for (const auto &c : cases) {
        std::error_code ignored;
        std::filesystem::remove_all("3dct.idx", ignored);
        c.make();
        for (long seed : {0L, 1L, 4242L, 65535L}) {
            char block[PUZZLE_SIZE];
            memcpy(block, before, sizeof block);
            EXPECT_EQ(Make(seed, 3, 3, block), RESULT_NO_DICTIONARY) << c.what;
            EXPECT_EQ(memcmp(block, before, sizeof block), 0) << c.what;
        }
    }
}

// Every second, where opening a file is cheap. Under Wine each open costs
// most of a millisecond; every 13th second keeps the shares within 0.001.
#ifdef _WIN32
const long SWEEP_STEP = 13;
#else
const long SWEEP_STEP = 1;
#endif

TEST_F(Practice, LengthsComeUpAsTheDrawRuleSays)
{
    for (int16_t length = 3; length <= 6; length++)
        WriteDictionary(length, DistinctWords(4, length));
    const struct {
        int16_t minLength, maxLength;
        double share[7];  // expected share of each length, by index
        long step;        // equal settings leave nothing to chance: sample them
        // Kept as laid out by hand: a table of cases, one case to a line.
        // clang-format off
    } cases[] = {
        {3, 4, {0, 0, 0, 0.2, 0.8}, SWEEP_STEP},
        {5, 6, {0, 0, 0, 0, 0, 0.6, 0.4}, SWEEP_STEP},
        {3, 6, {0, 0, 0, 0.2, 0.2, 0.2, 0.4}, SWEEP_STEP},
        {3, 3, {0, 0, 0, 1}, 61},
        {4, 4, {0, 0, 0, 0, 1}, 61},
        {6, 6, {0, 0, 0, 0, 0, 0, 1}, 61},
    };
    // clang-format on
    for (const auto &c : cases) {
        int32_t seen[7] = {};
        int32_t planned[7] = {};
        int32_t calls = 0;
        for (long seed = 0; seed < SEEDS; seed += c.step) {
            char block[PUZZLE_SIZE];
            ASSERT_EQ(Make(seed, c.minLength, c.maxLength, block), RESULT_OK);
            size_t length = strnlen(block, WORD_SLOT_SIZE);
            ASSERT_LT(length, 7u);
            seen[length]++;
            planned[PlanFor(seed, c.minLength, c.maxLength, PUZZLE_WORDS).length]++;
            calls++;
        }
        for (int32_t length = 0; length < 7; length++) {
            EXPECT_EQ(seen[length], planned[length])
                << c.minLength << "-" << c.maxLength << " length " << length;
            EXPECT_NEAR(seen[length] / (double)calls, c.share[length], 0.01)
                << c.minLength << "-" << c.maxLength << " length " << length;
        }
    }
}

TEST_F(Practice, SettingsWhoseDrawnLengthHasNoFileFailOnlyThen)
{
    WriteDictionary(4, DistinctWords(4, 4));
    for (long seed = 0; seed < 200; seed++) {
        char block[PUZZLE_SIZE] = {};
        int32_t expected =
            PlanFor(seed, 3, 6, PUZZLE_WORDS).length == 4 ? RESULT_OK : RESULT_NO_DICTIONARY;
        EXPECT_EQ(Make(seed, 3, 6, block), expected) << "seed " << seed;
    }
}

}  // namespace
