// Tests of the word pairs file: lookups on a small one made here, the file
// refused for another list or when damaged, and the bundled one as the
// build makes it.
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "search/word_pairs.h"

namespace {

std::vector<std::string> notes;
void Note(const std::string &note)
{
    notes.push_back(note);
}

const std::string kList = "cream\nice\nof\nthe\n";  // lines 0 to 3

std::string SmallTable(const std::string &list)
{
    // "ice cream" 103, "of the" 18, "the of" -53; "cream" unknown to the model.
    std::vector<int> backoff = {PAIR_NONE, -17, -6, -14};
    std::vector<WordPair> pairs = {{3, 2, -53}, {1, 0, 103}, {2, 3, 18}, {1, 3, 400}};
    return PairsFile(list.data(), list.size(), backoff, pairs);
}

std::string WriteTemp(const std::string &name, const std::string &bytes)
{
    std::string path = ::testing::TempDir() + name;
    FILE *file = fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    return path;
}

TEST(WordPairs, FindsPairsByLine)
{
    WordList list;
    WordListFromText(kList, &list);
    WordPairs pairs;
    std::string why;
    ASSERT_TRUE(pairs.FromBytes(SmallTable(kList), list, &why)) << why;
    EXPECT_EQ(pairs.PairScore(1, 0), 103);
    EXPECT_EQ(pairs.PairScore(2, 3), 18);
    EXPECT_EQ(pairs.PairScore(3, 2), -53);
    EXPECT_EQ(pairs.PairScore(1, 3), 127);  // cut to a byte
    EXPECT_EQ(pairs.PairScore(0, 1), PAIR_NONE);
    EXPECT_EQ(pairs.PairScore(3, 3), PAIR_NONE);
    EXPECT_EQ(pairs.PairScore(9, 0), PAIR_NONE);  // past the list
    EXPECT_EQ(pairs.Backoff(1), -17);
    EXPECT_EQ(pairs.Backoff(0), PAIR_NONE);
}

TEST(WordPairs, TableOfAnotherListIsNotUsedNorToldOf)
{
    WordList list;
    WordListFromText(kList, &list);
    std::string path = WriteTemp("pairs-other", SmallTable("cream\nice\nof\nthat\n"));
    notes.clear();
    WordPairs pairs;
    EXPECT_FALSE(pairs.Load(path, list, Note));
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(pairs.PairScore(1, 0), PAIR_NONE);
}

TEST(WordPairs, DamagedTableIsRefusedWithANote)
{
    WordList list;
    WordListFromText(kList, &list);
    std::string whole = SmallTable(kList);
    std::string swapped = whole;  // the first line's two pairs out of order
    size_t seconds = 64 + 4 * 5 + 4;
    std::swap(swapped[seconds], swapped[seconds + 2]);
    const std::string damaged[] = {whole.substr(0, whole.size() - 1), swapped,
                                   "not a pairs file at all, though long enough to hold a header"};
    for (const std::string &bytes : damaged) {
        notes.clear();
        WordPairs pairs;
        EXPECT_FALSE(pairs.Load(WriteTemp("pairs-damaged", bytes), list, Note));
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_NE(notes[0].find("is damaged"), std::string::npos) << notes[0];
        EXPECT_EQ(pairs.PairScore(1, 0), PAIR_NONE);
    }
    notes.clear();
    WordPairs missing;
    EXPECT_FALSE(missing.Load(::testing::TempDir() + "no-such-pairs", list, Note));
    EXPECT_EQ(notes.size(), 1u);
}

TEST(WordPairs, BundledTableScoresPairsAboveTheirReverse)
{
    WordList list;
    std::string error;
    ASSERT_TRUE(LoadWordList(DATA_DIR "/words.txt", &list, &error)) << error;
    notes.clear();
    WordPairs pairs;
    ASSERT_TRUE(pairs.Load(DATA_DIR "/" PAIRS_NAME, list, Note)) << (notes.empty() ? "" : notes[0]);
    // Lines by word, as the build numbers them: words.txt is one word a line.
    auto line = [&](const std::string &word) {
        std::string text(list.text, list.size);
        size_t at = text.find("\n" + word + "\n");
        EXPECT_NE(at, std::string::npos) << word;
        return (uint32_t)std::count(text.begin(), text.begin() + (long)at + 1, '\n');
    };
    const char *const inOrder[][2] = {
        {"of", "the"}, {"ice", "cream"}, {"in", "the"}, {"very", "good"}};
    for (const auto &pair : inOrder) {
        int forward = pairs.PairScore(line(pair[0]), line(pair[1]));
        int reverse = pairs.PairScore(line(pair[1]), line(pair[0]));
        if (reverse == PAIR_NONE)
            reverse = pairs.Backoff(line(pair[1]));
        EXPECT_NE(forward, PAIR_NONE) << pair[0] << " " << pair[1];
        EXPECT_GT(forward, reverse) << pair[0] << " " << pair[1];
    }
}

}  // namespace
