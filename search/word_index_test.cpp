// Tests of the compiled word list: it reads as the text it was made from,
// and hands out exactly the words a set of letters can spell.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "search/word_index.h"

namespace {

// A copy of one handed-out word, with its text taken out of the list, so that results from two
// lists whose letters lie at different places can be compared.
struct Word {
    std::string text;
    uint32_t line;
    double frequency;
    bool operator==(const Word &o) const
    {
        return text == o.text && line == o.line && frequency == o.frequency;
    }
};

// Runs scan with a callback that copies each chunk's words out at once, since the scan refills the
// same chunk afterwards. The order is kept, so comparing two results also checks line order.
template <typename Scan> std::vector<Word> Words(const WordList &list, Scan scan)
{
    std::vector<Word> words;
    scan([&](const WordChunk &chunk) {
        for (int k = 0; k < chunk.count; k++)
            words.push_back(Word{std::string(list.text + chunk.start[k], chunk.length[k]),
                                 chunk.line[k], chunk.frequency[k]});
    });
    return words;
}

// Returns void because ASSERT_TRUE needs it; a failure leaves this helper only, not the test that
// called it.
void Made(const WordList &text, WordList *index)
{
    std::string why;
    ASSERT_TRUE(IndexFromBytes(MakeWordIndex(text, nullptr), index, &why)) << why;
    ASSERT_TRUE(index->indexed);
}

TEST(WordIndex, ReadsAsTheTextItWasMadeFrom)
{
    // Counts, a repeat in another case, lines that are not words, CRLF,
    // empty lines, and a word longer than any length a search asks for.
    WordList text, index;
    WordListFromText("zebra\t12\nApple 7\napple\n\ndon't\r\ncab\r\n" + std::string(300, 'q') +
                         "\nba\nab 3\nx y\n",
                     &text);
    Made(text, &index);
    // From 5 up, "cab", "ba" and "ab" drop out, while the 300 letters remain, handed out at
    // WORD_LENGTH_CAP.
    for (int lo : {1, 2, 5}) {
        bool lengthOk[WORD_LENGTH_CAP + 1] = {};
        for (int n = lo; n <= WORD_LENGTH_CAP; n++)
            lengthOk[n] = true;
        WordCounts a, b;
        auto fromText = Words(text, [&](auto take) { a = ScanWords(text, lengthOk, take); });
        auto fromIndex = Words(index, [&](auto take) { b = ScanWords(index, lengthOk, take); });
        EXPECT_EQ(fromIndex, fromText) << lo;
        // The totals cover the whole list whatever lengthOk lets through, so they are the same for
        // each lo.
        EXPECT_EQ(b.words, a.words);
        EXPECT_EQ(b.skipped, a.skipped);
        EXPECT_EQ(b.counted, a.counted);
        EXPECT_EQ(b.total, a.total);
    }
}

TEST(WordIndex, HandsOutExactlyTheWordsALetterSetCanSpell)
{
    // The bundled list, whose 61,329 words give the runs every shape.
    WordList text, index;
    std::string error;
    ASSERT_TRUE(LoadWordList(DATA_DIR "/words.txt", &text, &error)) << error;
    ASSERT_TRUE(LoadWordList(DATA_DIR "/" WORD_INDEX_NAME, &index, &error)) << error;
    ASSERT_TRUE(index.indexed);
    bool lengthOk[WORD_LENGTH_CAP + 1];
    std::fill(lengthOk, lengthOk + WORD_LENGTH_CAP + 1, true);
    // Only the full alphabet reaches WORD_INDEX_DENSE and is read in line order; the others have
    // at most 12 different letters, 14 with blanks, and go through ForEachIndexWord and the sort.
    for (const char *letters : {"qz", "e", "cartoonish", "poultryoutwitsants", "jx", "etaoinshrdlu",
                                "abcdefghijklmnopqrstuvwxyz", "zyxwvq"}) {
        uint32_t allowed = 0;
        for (const char *p = letters; *p; p++)
            allowed |= LetterBit((unsigned char)*p);
        for (int blanks : {0, 1, 2}) {
            // Blanks are spent on different letters, not on repeats: with "qz" and one blank "zoo"
            // passes, as only o is lacking.
            auto spelled = [&](const Word &w) {
                uint32_t mask;
                return LettersOf(w.text.data(), (uint32_t)w.text.size(), &mask) &&
                       __builtin_popcount(mask & ~allowed) <= blanks;
            };
            std::vector<Word> expected;
            for (const Word &w : Words(text, [&](auto take) { ScanWords(text, lengthOk, take); }))
                if (spelled(w))
                    expected.push_back(w);
            // Equality is right only for an index; a text list would hand out its other words too.
            auto got = Words(
                index, [&](auto take) { ScanWordsWithin(index, allowed, blanks, lengthOk, take); });
            EXPECT_EQ(got, expected) << letters << " with " << blanks << " blanks";
        }
    }
    // The scans set this mark and never clear it, so one check covers them all.
    EXPECT_FALSE(index.damaged);
}

TEST(WordIndex, TheBundledIndexRecordsTheBundledListsIdentity)
{
#ifdef _WIN32
    GTEST_SKIP() << "the Windows build's data is made by the host build's tools";
#endif
    WordList index;
    std::string error;
    ASSERT_TRUE(LoadWordList(DATA_DIR "/" WORD_INDEX_NAME, &index, &error)) << error;
    FileIdentity recorded, now;
    // The identity includes the file's number and change time, so copying or rewriting words.txt
    // after the index was made fails this test even if its bytes are the same.
    ASSERT_TRUE(IndexSource(index, &recorded));
    int fd = open(DATA_DIR "/words.txt", O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(IdentityOf(fd, &now));
    close(fd);
    EXPECT_TRUE(now == recorded);
}

}  // namespace
