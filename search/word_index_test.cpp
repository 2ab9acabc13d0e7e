// Tests of the compiled word list: it reads as the text it was made from,
// and hands out exactly the words a set of letters can spell.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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

TEST(WordIndex, TheIndexBesideATextStandsForItOnlyWhileItIsThatTextsIndex)
{
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("word_index_test_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string text = (dir / "words.txt").string();
    auto write = [](const fs::path &path, const std::string &bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    };
    // The index of the text as it is now, of no text in particular, of the
    // text before it changed, and something else by the index's name.
    auto indexOf = [&](bool withIdentity) {
        WordList list;
        WordListFromText("net\nten\n", &list);
        FileIdentity identity;
        EXPECT_TRUE(IdentityOfPath(text.c_str(), &identity));
        return MakeWordIndex(list, withIdentity ? &identity : nullptr);
    };
    struct Case {
        const char *what;
        bool changeText;  // after the index is made
        int index;        // 0 none, 1 the text's, 2 with no identity, 3 damaged
        IndexBeside result;
    };
    const Case cases[] = {
        {"the text's own index", false, 1, INDEX_BESIDE_USED},
        {"no index", false, 0, INDEX_BESIDE_NONE},
        {"an index that names no text", false, 2, INDEX_BESIDE_NONE},
        {"the index of the text before it changed", true, 1, INDEX_BESIDE_NONE},
        {"a damaged index", false, 3, INDEX_BESIDE_DAMAGED},
    };
    for (const Case &c : cases) {
        fs::remove(dir / WORD_INDEX_NAME);
        write(text, "net\nten\n");
        if (c.index == 1 || c.index == 2)
            write(dir / WORD_INDEX_NAME, indexOf(c.index == 1));
        if (c.index == 3)
            write(dir / WORD_INDEX_NAME, WORD_INDEX_MAGIC "but no more");
        if (c.changeText)
            write(text, "net\nten\nnote\n");
        WordList list;
        std::string why;
        EXPECT_EQ(OpenIndexBeside(text, &list, &why), c.result) << c.what;
        EXPECT_EQ(list.indexed, c.result == INDEX_BESIDE_USED) << c.what;
        EXPECT_EQ(list.text == nullptr, c.result != INDEX_BESIDE_USED) << c.what;
        if (c.result == INDEX_BESIDE_DAMAGED) {
            EXPECT_NE(why, "") << c.what;
        }
        if (c.result == INDEX_BESIDE_USED) {
            EXPECT_EQ(list.index.words, 2u);
        }
    }
    fs::remove_all(dir);

    EXPECT_EQ(IndexBesidePath("words.txt"), WORD_INDEX_NAME);
    EXPECT_EQ(IndexBesidePath("a/b/words.txt"), "a/b/" WORD_INDEX_NAME);
    EXPECT_EQ(IndexBesidePath("C:\\x\\words.txt"), "C:\\x\\" WORD_INDEX_NAME);
    EXPECT_EQ(IndexBesidePath("a/big.txt"), "a/big.index");
    for (const char *none : {"-", "words", "words.index", "a.txt/words", "words.txt.gz"})
        EXPECT_EQ(IndexBesidePath(none), "") << none;
}

}  // namespace
