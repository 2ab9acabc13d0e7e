// Tests of unmuddle-solve, run as a child process on the bundled
// dictionaries and on small ones written into a fresh temporary folder.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_dictionary.h"
#include "tools/tool_test.h"

namespace fs = std::filesystem;

namespace {

using Result = ToolResult;

// Splits on newlines. The newline that ends the last line adds no empty element, so four printed
// lines give exactly four strings, and empty text gives an empty vector.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class SolveTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directory(dir / "dict"); }

    // Runs the tool in dir/dict with args.
    Result Run(std::vector<std::string> args)
    {
        return RunTool(SOLVE_PATH, std::move(args), dir,
                       [&] { return chdir((dir / "dict").c_str()) == 0; });
    }

    // Writes dict/3dct.idx with the given records, in this order.
    void WriteThreeLetterDictionary(const std::vector<std::string> &words)
    {
        // Layout: a four-byte header with the record count in its first byte, then nine bytes per
        // word, padded with zeros. Two words give 4 + 2 * 9 = 22 bytes. The count has to fit in
        // one byte, and a word longer than nine characters would make 9 - w.size() wrap around.
        std::string bytes(4, '\0');
        bytes[0] = (char)words.size();
        for (const std::string &w : words)
            bytes += w + std::string(9 - w.size(), '\0');
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a test calls Run.
        std::ofstream(dir / "dict" / "3dct.idx", std::ios::binary) << bytes;
    }

    TempFolder folder_{TempFolder::Aside};
    fs::path dir = folder_.path();
};

TEST_F(SolveTest, ListsTheAnagramsOfListenFromTheBundledDictionaries)
{
    Result r = Run({"--dir", DATA_DIR, "listen"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "LISTEN: ENLIST INLETS LISTEN SILENT TINSEL\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(SolveTest, SolvesInTheCurrentFolderWithoutDir)
{
    // The records are deliberately out of alphabetical order, so ACT CAT TAC below can only come
    // from sorting. XYZ has no match but keeps its line, and that alone does not change the exit
    // status.
    WriteThreeLetterDictionary({"TAC", "CAT", "DOG", "ACT"});
    Result r = Run({"tac", "god", "xyz"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "TAC: ACT CAT TAC\nGOD: DOG\nXYZ:\n");
}

TEST_F(SolveTest, SortsTheFirstTenMatchesInFileOrder)
{
    // Twelve matches: the last two (CAT, ACT) fall beyond the ten kept.
    WriteThreeLetterDictionary(
        {"TCA", "CTA", "ATC", "TAC", "CAT", "ACT", "TCA", "CTA", "ATC", "TAC", "CAT", "ACT"});
    // The cut comes before the sort. The first ten records hold CAT and ACT once each and the
    // other four twice; sorting all twelve first would have started the line with ACT ACT.
    // Repeated records are printed as often as they occur.
    Result r = Run({"cat"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "CAT: ACT ATC ATC CAT CTA CTA TAC TAC TCA TCA\n");
}

TEST_F(SolveTest, FailingWordsKeepTheirLineAndAreReportedByNumber)
{
    // The -- ends the options, so -ab is read as a word. Numbering starts at 1 after it and counts
    // words that succeed too: listen is word 2, so the next error names word 3.
    Result r = Run(
        {"--dir", DATA_DIR, "--", "a1c", "listen", "ab{d", "caf\xe9", "toolongword", "xy", "-ab"});
    EXPECT_EQ(r.status, 1);
    // Upper-casing also turns { into [, while the byte \xe9 stays as it is. The eight letters left
    // of toolongword still exceed the limit of six, hence two messages for word 5.
    EXPECT_EQ(r.out, "A1C:\n"
                     "LISTEN: ENLIST INLETS LISTEN SILENT TINSEL\n"
                     "AB[D:\n"
                     "CAF\xe9:\n"
                     "TOOLONGW:\n"
                     "XY:\n"
                     "-AB:\n");
    EXPECT_EQ(r.err,
              "unmuddle-solve: Word 1 contains non-alphabetic characters\n"
              "unmuddle-solve: Word 3 contains non-alphabetic characters\n"
              "unmuddle-solve: Word 4 contains non-alphabetic characters\n"
              "unmuddle-solve: Word 5 was cut to its first 8 characters, as the Solve button "
              "cuts it; --phrase WORD --words 1 takes longer words\n"
              "unmuddle-solve: Word 5 word length not supported (3 to 6 characters only)\n"
              "unmuddle-solve: Word 6 word length not supported (3 to 6 characters only)\n"
              "unmuddle-solve: Word 7 contains non-alphabetic characters\n");
}

TEST_F(SolveTest, MissingDictionaryIsNamedWithItsFolder)
{
    WriteThreeLetterDictionary({"CAT"});
    // The word's length picks the file: act finds 3dct.idx, dogs needs 4dct.idx. The failure sets
    // the status to 1 but leaves the answer for act intact.
    Result r = Run({"act", "dogs"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ACT: CAT\nDOGS:\n");
    EXPECT_EQ(r.err, "unmuddle-solve: Word 2: no 4dct.idx in " + (dir / "dict").string() + "\n");
}

TEST_F(SolveTest, DirThatCannotBeEnteredFails)
{
    Result r = Run({"--dir", (dir / "nowhere").string(), "cat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("unmuddle-solve: cannot enter " + (dir / "nowhere").string()),
              std::string::npos)
        << r.err;
}

TEST_F(SolveTest, PracticePrintsFourScrambledWordsOfOneClampedLength)
{
    struct Case {
        const char *min, *max;
        size_t shortest, longest;
    };
    // Both bounds are clamped to 3 to 6, and if they are reversed the smaller one is used: 6 and 3
    // give length 3, 5 and 4 give 4.
    const Case cases[] = {
        {"3", "4", 3, 4}, {"1", "2", 3, 3}, {"9", "9", 6, 6},
        {"6", "3", 3, 3}, {"5", "4", 4, 4}, {"-5", "100", 3, 6},
    };
    for (const Case &c : cases) {
        Result r = Run({"--dir", DATA_DIR, "--practice", c.min, c.max});
        ASSERT_EQ(r.status, 0) << c.min << " " << c.max << ": " << r.err;
        std::vector<std::string> words = Lines(r.out);
        // Has to stop the test on failure, because words[0] to words[3] are indexed below.
        ASSERT_EQ(words.size(), 4u) << r.out;
        EXPECT_GE(words[0].size(), c.shortest) << c.min << " " << c.max;
        EXPECT_LE(words[0].size(), c.longest) << c.min << " " << c.max;
        for (const std::string &w : words) {
            // Only the first word is compared with the range; equal lengths extend that check to
            // the others.
            EXPECT_EQ(w.size(), words[0].size()) << r.out;
            EXPECT_EQ(w.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << w;
        }

        // Every scrambled word unscrambles to at least one dictionary word.
        Result solved = Run({"--dir", DATA_DIR, words[0], words[1], words[2], words[3]});
        EXPECT_EQ(solved.status, 0) << solved.err;
        // A line ends in a colon only when nothing follows it, as in "XYZ:" for a word without
        // matches.
        for (const std::string &line : Lines(solved.out))
            EXPECT_NE(line.back(), ':') << line;
    }
}

TEST_F(SolveTest, PracticeWithoutDictionaryFails)
{
    // Unlike the nowhere folder above, dict exists but is empty, so entering it succeeds and the
    // failure comes from finding no dictionaries.
    Result r = Run({"--dir", (dir / "dict").string(), "--practice", "3", "3"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "unmuddle-solve: cannot make a puzzle: no dictionaries in " +
                         (dir / "dict").string() +
                         " (use --dir, or run it where the dictionaries are)\n");
}

TEST_F(SolveTest, UsageErrorsExitWithTwo)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--dir", DATA_DIR},
        {"--dir"},
        {"--frobnicate", "cat"},
        {"--practice", "3"},
        {"--practice", "three", "4"},
        {"--practice", "3", "4x"},
        {"--practice", "3", "4", "cat"},
    };
    for (const auto &args : cases) {
        Result r = Run(args);
        // The empty argument list has no back(), so it needs its own label.
        EXPECT_EQ(r.status, 2) << (args.empty() ? "(none)" : args.back());
        EXPECT_EQ(r.out, "");
        // With a start position of 0, rfind can match only at the very beginning, which makes this
        // a prefix test.
        EXPECT_EQ(r.err.rfind("unmuddle-solve: ", 0), 0u) << r.err;
    }
}

TEST_F(SolveTest, HelpExitsWithZero)
{
    Result r = Run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--practice MIN MAX"), std::string::npos);
    EXPECT_NE(r.out.find("--dir DIR"), std::string::npos);
}

TEST_F(SolveTest, HelpAndManualPageNameTheSameOptionsAndHelpFitsEightyColumns)
{
    Result r = Run({"--help"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(LongOptions(r.out), LongOptions(ReadAll(SOLVE_MAN_PAGE)));
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // lines that are too wide.
    EXPECT_EQ(WideLines(r.out), std::vector<std::string>{});
}

}  // namespace
