#include "search/ranked_lines.h"

#include <gtest/gtest.h>

#include <limits.h>

#include <vector>

using search::RankedLines;

namespace {

const uint32_t OTHER = SEARCH_NOT_KNOWN;  // a line that is no known phrase

// The first word of each line, in the order the keys give.
std::vector<uint32_t> FirstWords(const std::vector<const RankedLines *> &parts,
                                 const std::vector<RankedLines::Key> &keys)
{
    std::vector<uint32_t> out;
    uint32_t words[SEARCH_MAX_LETTERS + 1];
    for (const RankedLines::Key &key : keys) {
        EXPECT_EQ(parts[key.part]->Words(key, words, SEARCH_MAX_LETTERS + 1), 1);
        out.push_back(words[0]);
    }
    return out;
}

TEST(RankedLinesTest, EveryLineComesBackOncePastTheChunksA32BitKeyCouldName)
{
    // One line a chunk: 70,000 chunks, past the 65,536 that a 16-bit chunk
    // number named, with word numbers past 16 bits.
    const uint32_t lines = 70000;
    RankedLines store(lines, -1, 5);
    for (uint32_t k = 0; k < lines; k++) {
        uint32_t word = lines - 1 - k;
        store.Add(&word, 1, OTHER | (k % 7), (uint16_t)(k / 1000));
    }
    std::vector<const RankedLines *> parts = {&store};
    std::vector<RankedLines::Key> keys = RankedLines::Sorted(parts, 0);
    ASSERT_EQ(keys.size(), lines);
    std::vector<uint32_t> words = FirstWords(parts, keys);
    std::vector<int> seen(lines, 0);
    for (size_t k = 0; k < keys.size(); k++) {
        seen[words[k]]++;
        if (k > 0) {  // by cost, then in the order found
            EXPECT_LE(store.Cost(keys[k - 1]), store.Cost(keys[k]));
        }
    }
    for (uint32_t w = 0; w < lines; w++)
        ASSERT_EQ(seen[w], 1) << "word " << w;
}

TEST(RankedLinesTest, KnownPhrasesComeFirstAndTiesKeepTheOrderOfRunsAcrossParts)
{
    // Part a walked runs 0 and 2, part b run 1: equal costs come out by run.
    RankedLines a(10, -1), b(10, -1);
    uint32_t w[] = {0, 1, 2, 3, 4, 5};
    a.Add(&w[0], 1, OTHER | 5, 0);
    a.Add(&w[1], 1, OTHER | 5, 2);
    b.Add(&w[2], 1, OTHER | 5, 1);
    b.Add(&w[3], 1, 900, 1);  // a known phrase, however costly
    a.Add(&w[4], 1, OTHER | 1, 2);
    std::vector<const RankedLines *> parts = {&a, &b};
    EXPECT_EQ(FirstWords(parts, RankedLines::Sorted(parts, 0)),
              (std::vector<uint32_t>{3, 4, 0, 2, 1}));
    EXPECT_EQ(FirstWords(parts, RankedLines::Sorted(parts, 2)), (std::vector<uint32_t>{3, 4}));
}

TEST(RankedLinesTest, CostsTooFarApartToCountAreSortedByComparison)
{
    RankedLines store(10, -1);
    uint32_t w[] = {0, 1, 2, 3};
    store.Add(&w[0], 1, OTHER | 200000, 0);
    store.Add(&w[1], 1, OTHER | 3, 0);
    store.Add(&w[2], 1, OTHER | 200000, 0);
    store.Add(&w[3], 1, OTHER | 0, 0);
    std::vector<const RankedLines *> parts = {&store};
    EXPECT_EQ(FirstWords(parts, RankedLines::Sorted(parts, 0)),
              (std::vector<uint32_t>{3, 1, 0, 2}));
}

TEST(RankedLinesTest, ALimitKeepsTheBestLinesInTheOrderFound)
{
    // Far more lines than the limit: the store is compacted many times.
    RankedLines limited(100, 10, 64), all(100, -1);
    for (uint32_t k = 0; k < 20000; k++) {
        uint32_t word = k % 100;
        uint32_t cost = OTHER | ((k * 7919) % 1000);
        limited.Add(&word, 1, cost, (uint16_t)(k / 500));
        all.Add(&word, 1, cost, (uint16_t)(k / 500));
    }
    EXPECT_LE(limited.Count(), 2 * 10 + 1024u);
    EXPECT_GT(limited.Compactions(), 10u);
    std::vector<const RankedLines *> kept = {&limited}, every = {&all};
    EXPECT_EQ(FirstWords(kept, RankedLines::Sorted(kept, 10)),
              FirstWords(every, RankedLines::Sorted(every, 10)));
}

TEST(RankedLinesTest, ALimitTooHighToDoubleNeverCompacts)
{
    // Twice such a limit wraps: the store would compact after every line.
    for (long limit : {LONG_MAX, LONG_MAX - 511, LONG_MAX / 2}) {
        RankedLines store(100, limit);
        for (uint32_t k = 0; k < 5000; k++) {
            uint32_t word = k % 100;
            store.Add(&word, 1, OTHER | (k % 13), 0);
        }
        EXPECT_EQ(store.Compactions(), 0u) << limit;
        EXPECT_EQ(store.Count(), 5000u) << limit;
    }
}

TEST(RankedLinesTest, WordsAreNeverWrittenPastTheArrayGiven)
{
    RankedLines store(10, -1);
    uint32_t line[] = {1, 2, 3, 4, 5};
    store.Add(line, 5, OTHER, 0);
    std::vector<const RankedLines *> parts = {&store};
    std::vector<RankedLines::Key> keys = RankedLines::Sorted(parts, 0);
    uint32_t out[4] = {0, 0, 0, 99};
    EXPECT_EQ(store.Words(keys[0], out, 3), 3);
    EXPECT_EQ(out[3], 99u);
}

}  // namespace
