// Tests of the letter sort: its order among equal keys, signed keys, and the
// entries outside the sorted range.
#include "practice/letter_sort.h"

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Pins down SortLetters, FindPivot and PartitionLetters through hand-worked tables. The tests load
// words as key/value pairs with TableOf, call one function on an inclusive range, then compare
// keys, values or the returned index. MakePractice uses the sorted values as its scramble order,
// so a change in how ties fall changes puzzles even when the keys still come out sorted.
const int32_t OUTSIDE = 0x7777;  // marks entries that must stay untouched

// A table with keys from the letters of word at first.., values 0, 1, 2, ...
// and every other entry in both arrays set to OUTSIDE.
std::vector<int32_t> TableOf(const std::string &word, int32_t first = 0)
{
    // No letter key or position can equal OUTSIDE, so a stray write shows up. The word must fit:
    // first plus its length may not exceed LETTER_TABLE_ENTRIES, or keys run into the value half.
    std::vector<int32_t> table(LETTER_TABLE_SIZE, OUTSIDE);
    for (int32_t j = 0; j < (int32_t)word.size(); j++) {
        table[first + j] = (int32_t)(signed char)word[j];
        table[LETTER_TABLE_ENTRIES + first + j] = j;
    }
    return table;
}

std::vector<int32_t> ValuesOf(const std::vector<int32_t> &table, int32_t first, int32_t n)
{
    return std::vector<int32_t>(table.begin() + LETTER_TABLE_ENTRIES + first,
                                table.begin() + LETTER_TABLE_ENTRIES + first + n);
}

TEST(LetterSort, OrdersEqualKeysAsTheScramblesExpect)
{
    // Each values row lists original positions in sorted order. ABA expects 2, 0, 1: the last A
    // comes before the first, where a stable sort would give 0, 2, 1 and fail.
    const struct {
        const char *word;
        std::vector<int32_t> values;
    } cases[] = {
        {"ABC", {0, 1, 2}},
        {"CBA", {2, 1, 0}},
        {"ABA", {2, 0, 1}},
        {"AAB", {0, 1, 2}},
        {"BAA", {2, 1, 0}},
        {"BAB", {1, 2, 0}},
        {"AAAA", {0, 1, 2, 3}},
        {"NOON", {3, 0, 2, 1}},
        {"LETTER", {4, 1, 0, 5, 3, 2}},
        {"BANANA", {5, 1, 3, 0, 4, 2}},
    };
    for (const auto &c : cases) {
        const std::string word = c.word;
        const int32_t n = (int32_t)word.size();
        // Tries the range at both ends of the table, so untouched entries lie after it, then
        // before it. LETTER has n = 6 and runs at 0..5 and 3..8.
        for (int32_t first : {0, LETTER_TABLE_ENTRIES - n}) {
            std::vector<int32_t> table = TableOf(word, first);
            SortLetters(first, first + n - 1, table.data());
            EXPECT_EQ(ValuesOf(table, first, n), c.values) << word << " at " << first;
            std::string sorted;
            for (int32_t j = 0; j < n; j++) {
                EXPECT_EQ(table[first + j], word[c.values[j]]) << word << " keys move with values";
                sorted += word[c.values[j]];
            }
            EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end())) << word;
            for (int32_t k = 0; k < LETTER_TABLE_ENTRIES; k++) {
                if (k >= first && k < first + n)
                    continue;
                EXPECT_EQ(table[k], OUTSIDE) << word << " key " << k;
                EXPECT_EQ(table[LETTER_TABLE_ENTRIES + k], OUTSIDE) << word << " value " << k;
            }
        }
    }
}

TEST(LetterSort, ComparesKeysAsSignedNumbers)
{
    std::vector<int32_t> table(LETTER_TABLE_SIZE, OUTSIDE);
    // The byte 0xE9 is 233 unsigned but 233 - 256 = -23 as a signed char, so it must sort first,
    // not last.
    const int32_t keys[] = {5, -3, 0, (int32_t)(signed char)'\xE9', 7, -1};
    for (int32_t j = 0; j < 6; j++) {
        table[j] = keys[j];
        table[LETTER_TABLE_ENTRIES + j] = j;
    }
    SortLetters(0, 5, table.data());
    EXPECT_EQ(std::vector<int32_t>(table.begin(), table.begin() + 6),
              (std::vector<int32_t>{-23, -3, -1, 0, 5, 7}));
    EXPECT_EQ(ValuesOf(table, 0, 6), (std::vector<int32_t>{3, 1, 5, 2, 0, 4}));
}

TEST(LetterSort, LeavesShortAndEmptyRangesAlone)
{
    const std::vector<int32_t> before = TableOf("CBA");
    // One single-entry range and two empty ones, with last below first. CBA is in descending
    // order, so any swap would show.
    for (auto range : {std::pair<int32_t, int32_t>{1, 1}, {2, 1}, {0, -1}}) {
        std::vector<int32_t> table = before;
        SortLetters(range.first, range.second, table.data());
        EXPECT_EQ(table, before) << range.first << ".." << range.second;
    }
}

// The result is a table index, not an offset from first: BAAC over 1..3 gives 3. It is -1 when all
// keys in the range are equal.
TEST(LetterSort, PivotIsTheLargerOfTheFirstTwoDifferentKeys)
{
    const struct {
        const char *word;
        int32_t first, last, pivot;
    } cases[] = {
        {"ABA", 0, 2, 1},   {"BAB", 0, 2, 0},  {"AAAB", 0, 3, 3}, {"BBBA", 0, 3, 0},
        {"AAAA", 0, 3, -1}, {"AAB", 0, 1, -1}, {"BAAC", 1, 3, 3}, {"CAB", 1, 2, 2},
    };
    for (const auto &c : cases) {
        std::vector<int32_t> table = TableOf(c.word);
        EXPECT_EQ(FindPivot(c.first, c.last, table.data()), c.pivot) << c.word;
    }
}

TEST(LetterSort, PartitionSplitsAtTheFirstKeyAtOrAboveThePivot)
{
    // Here pivot is a key value, not an index. DCBA split at D gives ACBD and 3: the left part is
    // only below the pivot, not yet sorted.
    const struct {
        const char *word;
        char pivot;
        int32_t split;
        const char *keysAfter;
    } cases[] = {
        {"BAB", 'B', 1, "ABB"},   {"CBA", 'C', 2, "ABC"},   {"ABC", 'B', 1, "ABC"},
        {"DCBA", 'D', 3, "ACBD"}, {"NOON", 'O', 2, "NNOO"},
    };
    for (const auto &c : cases) {
        const int32_t n = (int32_t)strlen(c.word);
        std::vector<int32_t> table = TableOf(c.word);
        EXPECT_EQ(PartitionLetters(0, n - 1, c.pivot, table.data()), c.split) << c.word;
        std::string keys;
        for (int32_t j = 0; j < n; j++)
            keys += (char)table[j];
        EXPECT_EQ(keys, c.keysAfter) << c.word;
    }
}

}  // namespace
