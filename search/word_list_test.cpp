// Tests of the word list: which lines are words, what is counted, and that a
// file on disk reads the same as the text in memory.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "search/word_list.h"

namespace {

struct Scanned {
    std::vector<std::string> words;
    WordCounts counts;
};

// Every word, or only those of the lengths from lo to hi.
Scanned Scan(const WordList &list, int lo = 1, int hi = WORD_LENGTH_CAP)
{
    bool lengthOk[WORD_LENGTH_CAP + 1] = {};
    for (int n = lo; n <= hi; n++)
        lengthOk[n] = true;
    Scanned s;
    s.counts = ScanWords(list, lengthOk, [&](const WordChunk &chunk) {
        for (int k = 0; k < chunk.count; k++)
            s.words.emplace_back(list.text + chunk.start[k], chunk.length[k]);
    });
    return s;
}

Scanned ScanText(const std::string &text, int lo = 1, int hi = WORD_LENGTH_CAP)
{
    WordList list;
    WordListFromText(text, &list);
    return Scan(list, lo, hi);
}

TEST(WordList, KeepsLetterLinesSkipsOthersAndPassesOverEmptyOnes)
{
    Scanned s = ScanText("apple\nBanana\r\n\n\r\ndon't\ncaf\xc3\xa9\nx y\nzz\n9\nlast");
    EXPECT_EQ(s.words, (std::vector<std::string>{"apple", "Banana", "zz", "last"}));
    EXPECT_EQ(s.counts.words, 4);
    EXPECT_EQ(s.counts.skipped, 4);
}

TEST(WordList, ByteValuesNextToTheLettersAreNotLetters)
{
    // '@' '[' '`' '{', a byte whose low bits spell a letter, a CR inside a
    // line, and a NUL.
    const char text[] = "a@\na[\na`\na{\na\xc1\na\rb\na\0b\nok\n";
    Scanned s = ScanText(std::string(text, sizeof text - 1));
    EXPECT_EQ(s.words, (std::vector<std::string>{"ok"}));
    EXPECT_EQ(s.counts.skipped, 7);
}

TEST(WordList, FindsLinesAtEveryPlaceInABlock)
{
    // Words of every length from 1 to 40, so that line ends fall at every
    // place in a block: LF, CRLF, some bad lines, and no last line end.
    for (int variant = 0; variant < 4; variant++) {
        std::string text;
        std::vector<std::string> expected;
        for (int n = 1; n <= 40; n++) {
            std::string word((size_t)n, (char)('a' + n % 26));
            if (variant == 2 && n % 7 == 0)
                word[(size_t)n / 2] = '#';
            else
                expected.push_back(word);
            text += word + (variant == 1 ? "\r\n" : "\n");
        }
        if (variant == 3)
            text.pop_back();
        Scanned s = ScanText(text);
        EXPECT_EQ(s.words, expected) << variant;
        EXPECT_EQ(s.counts.skipped, variant == 2 ? 5 : 0) << variant;
    }
}

TEST(WordList, HandsOutOnlyTheLengthsAskedForButCountsEveryWord)
{
    std::string text;
    for (int k = 0; k < 3000; k++)
        text += std::string((size_t)(1 + k % 9), (char)('a' + k % 26)) + "\n";
    Scanned s = ScanText(text + "bad!\n", 4, 5);
    EXPECT_EQ(s.counts.words, 3000);
    EXPECT_EQ(s.counts.skipped, 1);
    ASSERT_EQ(s.words.size(), 2u * 3000 / 9);
    for (size_t k = 0; k < s.words.size(); k++)
        EXPECT_EQ(s.words[k].size(), 4 + k % 2) << k;
}

TEST(WordList, LongWordsAreHandedOutAtTheCap)
{
    Scanned s = ScanText(std::string(300, 'q') + "\nok\n");
    ASSERT_EQ(s.words.size(), 2u);
    EXPECT_EQ(s.words[0].size(), (size_t)WORD_LENGTH_CAP);
    EXPECT_EQ(s.words[1], "ok");
}

// A file of its own in the temporary folder, removed at the end.
class ListFile {
public:
    explicit ListFile(const std::string &text)
        : path_(std::filesystem::temp_directory_path() /
                ("word_list_test." + std::to_string((uintptr_t)this)))
    {
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~ListFile() { std::filesystem::remove(path_); }
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

TEST(WordList, LoadsAFileAndReportsOneThatCannotBeRead)
{
    std::string path;
    {
        ListFile file("one\ntwo\nthree\n");
        path = file.Path();
        WordList list;
        std::string error;
        ASSERT_TRUE(LoadWordList(path.c_str(), &list, &error)) << error;
        EXPECT_EQ(Scan(list).words, (std::vector<std::string>{"one", "two", "three"}));
    }
    WordList missing;
    std::string error;
    EXPECT_FALSE(LoadWordList(path.c_str(), &missing, &error));
    EXPECT_FALSE(error.empty());
    WordList folder;
    EXPECT_FALSE(
        LoadWordList(std::filesystem::temp_directory_path().string().c_str(), &folder, &error));
    EXPECT_FALSE(error.empty());
}

TEST(WordList, AnEmptyFileHasNoWords)
{
    ListFile file("");
    WordList list;
    std::string error;
    EXPECT_TRUE(LoadWordList(file.Path().c_str(), &list, &error)) << error;
    EXPECT_EQ(Scan(list).counts.words, 0);
}

}  // namespace
