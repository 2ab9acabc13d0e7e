// Tests of the anagram solver: the upper-casing rule, the letter-count match,
// the ten-answer limit, damaged and unusable dictionaries.
#include "lookup/solver.h"

#include <gtest/gtest.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lookup/dictionary.h"
#include "test_dictionary.h"

namespace {

// Each solver test runs on both pre-tests: the vector one (where the
// processor has it, else the scalar one again) and the scalar one, forced.
class Solver : public InTempDirectory, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        InTempDirectory::SetUp();
        SetSolverScalarPath(GetParam());
    }
    void TearDown() override
    {
        SetSolverScalarPath(0);
        InTempDirectory::TearDown();
    }
};

const char UNTOUCHED = '\x55';  // fills the answer storage before each call

struct Solved {
    int32_t result;
    std::string word;  // the caller's buffer afterwards, up to its NUL
    int16_t count;
    std::vector<std::string> answers;
};

// Solves word and checks that nothing but the answers' own bytes, each up to
// its NUL, was written into the answer storage.
Solved Solve(const std::string &word)
{
    char slot[WORD_SLOT_SIZE] = {};
    memcpy(slot, word.data(), word.size());
    char answers[MAX_ANSWERS * ANSWER_SLOT_SIZE];
    memset(answers, UNTOUCHED, sizeof answers);
    Solved solved;
    solved.count = -7;
    solved.result = SolveWord(slot, answers, &solved.count);
    solved.word = slot;

    std::string expected(sizeof answers, UNTOUCHED);
    for (int16_t k = 0; k < solved.count && k < MAX_ANSWERS; k++) {
        const char *answer = answers + k * ANSWER_SLOT_SIZE;
        size_t length = strnlen(answer, ANSWER_SLOT_SIZE);
        EXPECT_LT(length, (size_t)ANSWER_SLOT_SIZE) << "answer " << k << " has no NUL";
        solved.answers.emplace_back(answer, length);
        expected.replace(k * ANSWER_SLOT_SIZE, length + 1, std::string(answer, length + 1));
    }
    EXPECT_EQ(std::string(answers, sizeof answers), expected) << "stray bytes in the answers";
    return solved;
}

TEST(UpperCaseByte, LowersOnly0x61To0x7F)
{
    const struct {
        unsigned char in, out;
    } cases[] = {
        {'a', 'A'}, {'z', 'Z'}, {'{', '['}, {'~', '^'},   {0x7F, '_'},  {'`', '`'},   {'A', 'A'},
        {'Z', 'Z'}, {'1', '1'}, {' ', ' '}, {0x00, 0x00}, {0x80, 0x80}, {0xE9, 0xE9}, {0xFF, 0xFF},
    };
    for (const auto &c : cases)
        EXPECT_EQ((unsigned char)UpperCaseByte((char)c.in), c.out) << (int)c.in;
}

TEST(LetterCounting, CountsExactlyNBytesAndListsDistinctLettersInOrder)
{
    int16_t counts[LETTER_COUNT];
    CountLetters(counts, "ZEBRA\0ZZ", 8);
    int16_t list[LETTER_LIST_SIZE];
    ListDistinctLetters(list, counts);
    EXPECT_EQ(counts['Z' - 'A'], 3);
    EXPECT_EQ(counts['A' - 'A'], 1);
    const int16_t expected[LETTER_LIST_SIZE] = {0, 1, 4, 17, 25, -1, -1, -1, -1};
    EXPECT_EQ(memcmp(list, expected, sizeof list), 0);

    CountLetters(counts, "abc1", 4);
    ListDistinctLetters(list, counts);
    EXPECT_EQ(list[0], -1) << "only upper-case letters are counted";
}

TEST_P(Solver, EmptyWordIsLookedUpWithoutAnyDictionary)
{
    Solved solved = Solve("");
    EXPECT_EQ(solved.result, RESULT_OK);
    EXPECT_EQ(solved.count, 0);
}

TEST_P(Solver, AnswersAndResultsFollowTheLetterCountRule)
{
    WriteDictionary(3, {"CAT", "ACT", "DOG", "LEE", "ELL", "EEL", "CA"});
    WriteDictionary(6, {"LISTEN", "ENLIST", "LISTED", "TINSEL", "SILENT", "INLETS"});
    const struct {
        const char *word;
        int32_t result;
        const char *after;
        std::vector<std::string> answers;
    } cases[] = {
        {"tac", RESULT_OK, "TAC", {"CAT", "ACT"}},
        {"EEL", RESULT_OK, "EEL", {"LEE", "EEL"}},
        {"LlE", RESULT_OK, "LLE", {"ELL"}},
        {"xyz", RESULT_OK, "XYZ", {}},
        {"silent", RESULT_OK, "SILENT", {"LISTEN", "ENLIST", "TINSEL", "SILENT", "INLETS"}},
        {"A1C", RESULT_NON_ALPHABETIC, "A1C", {}},
        {"ab{d", RESULT_NON_ALPHABETIC, "AB[d", {}},
        {"ca\xE9", RESULT_NON_ALPHABETIC, "CA\xE9", {}},
        {"\xC9t\xE9", RESULT_NON_ALPHABETIC, "\xC9t\xE9", {}},
        {"a c", RESULT_NON_ALPHABETIC, "A c", {}},
        {"ab", RESULT_NO_DICTIONARY, "AB", {}},
        {"example", RESULT_NO_DICTIONARY, "EXAMPLE", {}},
        {"zzzzzzzz", RESULT_NO_DICTIONARY, "ZZZZZZZZ", {}},
    };
    for (const auto &c : cases) {
        Solved solved = Solve(c.word);
        EXPECT_EQ(solved.result, c.result) << c.word;
        EXPECT_EQ(solved.word, c.after) << c.word;
        EXPECT_EQ(solved.count, (int16_t)c.answers.size()) << c.word;
        EXPECT_EQ(solved.answers, c.answers) << c.word;
    }
}

TEST_P(Solver, KeepsFirstTenMatchesInFileOrder)
{
    const std::vector<std::string> matches = {"STOP", "POTS", "TOPS", "SPOT", "OPTS", "POST",
                                              "STOP", "TSOP", "OSTP", "PTOS", "SOPT", "TPSO"};
    std::vector<std::string> words;
    for (const std::string &match : matches) {
        words.push_back(match);
        words.push_back("STOO");
    }
    WriteDictionary(4, words);
    Solved solved = Solve("tops");
    EXPECT_EQ(solved.result, RESULT_OK);
    EXPECT_EQ(solved.count, MAX_ANSWERS);
    EXPECT_EQ(solved.answers,
              std::vector<std::string>(matches.begin(), matches.begin() + MAX_ANSWERS));
}

TEST_P(Solver, DamagedRecordsMatchOnlyByTheirFirstNBytes)
{
    // A record without any NUL gives its nine bytes; one with filler where
    // the NUL belongs gives its text up to the NUL that follows. Records with
    // anything but the word's letters among their first three bytes never
    // match, however close their bytes come to letters.
    WriteDictionary(3, 8,
                    Records({"TACXXXXXX", "ATC", "C\x80T", "cat", "C!T",
                             "\xC3"
                             "AT"}) +
                        std::string("CTAQQ\0QQQ", 9) + std::string("\0CAT\0QQQQ", 9));
    Solved solved = Solve("cat");
    EXPECT_EQ(solved.result, RESULT_OK);
    EXPECT_EQ(solved.answers, (std::vector<std::string>{"TACXXXXXX", "ATC", "CTAQQ"}));
}

TEST_P(Solver, LooksUpAnyLengthWhoseFileExists)
{
    WriteDictionary(1, {"A", "I", "A"});
    WriteDictionary(2, {"NO", "ON", "OX"});
    WriteDictionary(4, {"STOP", "POTS", "STOO", "SPOT"});
    WriteDictionary(5, {"CRATE", "TRACE", "CREST", "REACT"});
    WriteDictionary(7, {"EXAMPLE", "EXCLAIM"});
    WriteDictionary(8, {"TRIANGLE", "INTEGRAL", "RELATING", "TRAINERS", "ALTERING"});
    const struct {
        const char *word;
        std::vector<std::string> answers;
    } cases[] = {
        {"a", {"A", "A"}},
        {"on", {"NO", "ON"}},
        {"tops", {"STOP", "POTS", "SPOT"}},
        {"cater", {"CRATE", "TRACE", "REACT"}},
        {"mapleex", {"EXAMPLE"}},
        {"alerting", {"TRIANGLE", "INTEGRAL", "RELATING", "ALTERING"}},
    };
    for (const auto &c : cases) {
        Solved solved = Solve(c.word);
        EXPECT_EQ(solved.result, RESULT_OK) << c.word;
        EXPECT_EQ(solved.answers, c.answers) << c.word;
    }
}

TEST_P(Solver, FileEndingEarlyStillAnswersFromItsWholeRecords)
{
    WriteDictionary(3, 2000000000, Records({"CAT", "DOG", "ACT"}));
    EXPECT_EQ(Solve("tac").answers, (std::vector<std::string>{"CAT", "ACT"}));

    WriteDictionary(3, 3, Records({"CAT", "DOG"}) + std::string("ACT\0Q", 5));
    Solved solved = Solve("tac");
    EXPECT_EQ(solved.result, RESULT_OK);
    EXPECT_EQ(solved.answers, std::vector<std::string>{"CAT"});

    WriteFile("3dct.idx", "\x01");
    solved = Solve("tac");
    EXPECT_EQ(solved.result, RESULT_OK);
    EXPECT_EQ(solved.count, 0);
}

TEST_P(Solver, DictionaryThatCannotBeReadIsMissing)
{
    ASSERT_TRUE(std::filesystem::create_directory("3dct.idx"));
#ifndef _WIN32  // Windows links need a privilege, and it has no mode bits to deny reading
    ASSERT_EQ(symlink("4dct.idx", "4dct.idx"), 0);
    WriteDictionary(5, {"CRATE", "TRACE"});
    ASSERT_EQ(chmod("5dct.idx", 0), 0);
#endif

    for (const char *word : {"tac", "stop"}) {
        Solved solved = Solve(word);
        EXPECT_EQ(solved.result, RESULT_NO_DICTIONARY) << word;
        EXPECT_EQ(solved.count, 0) << word;
    }
#ifndef _WIN32
    Solved unreadable;
    ASSERT_TRUE(WithoutRootPrivilege([&] { unreadable = Solve("react"); }));
    EXPECT_EQ(unreadable.result, RESULT_NO_DICTIONARY);
    EXPECT_EQ(unreadable.word, "REACT");
#endif
}

TEST_P(Solver, QuickTestKeepsExactlyTheLetterCountAnswersOnAnyBytes)
{
    // Letters that share their low four bits (D and T, E and U) and letters
    // that do not; lengths 3 to 8. Every record but the planted anagrams is a
    // near miss: the word's letters with one of them spoiled, or with the
    // right letters in the wrong numbers, so only the planted ones may match.
    // They sit at both ends and on both sides of each block boundary.
    const char *words[] = {"DOTE", "DUET", "TEA", "DANGER", "LISTENED", "QUEUES"};
    const int32_t block = DICT_BLOCK_RECORDS;
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (size_t k = 0; k < sizeof words / sizeof words[0]; k++) {
        std::string word = words[k];
        // A different last part-block for each word.
        const int32_t count = 2 * block + 5 + 3 * (int32_t)k;
        const int32_t planted[MAX_ANSWERS] = {0,         block - 3,     block - 2, block - 1,
                                              block,     2 * block - 1, 2 * block, count - 3,
                                              count - 2, count - 1};
        size_t n = word.size();
        std::string records;
        std::vector<std::string> expected;
        size_t p = 0;
        for (int32_t r = 0; r < count; r++) {
            std::string record = word;
            for (size_t i = n; i > 1; i--)
                std::swap(record[i - 1], record[next() % i]);
            bool plant = p < MAX_ANSWERS && planted[p] == r;
            if (plant) {
                p++;
            } else {
                size_t spot = next() % n;
                unsigned char spoilt = (unsigned char)record[spot];
                switch (next() % 6) {
                case 0: spoilt ^= 0x20; break;  // lower case
                case 1: spoilt ^= 0x10; break;  // same low bits, other row
                case 2: spoilt |= 0x80; break;
                case 3: spoilt = 0; break;
                case 4: spoilt = (unsigned char)(next() % 0x40); break;  // at most '?'
                default: {                                               // one letter too many
                    size_t other = (spot + 1) % n;
                    while (record[other] == record[spot])
                        other = (other + 1) % n;
                    spoilt = (unsigned char)record[other];
                    break;
                }
                }
                record[spot] = (char)spoilt;
            }
            record.resize(9, next() % 2 ? '\0' : (char)('A' + next() % 26));
            records += record;
            if (plant)
                expected.push_back(std::string(record.c_str(), strnlen(record.data(), 9)));
        }
        WriteDictionary((int16_t)n, count, records);
        Solved solved = Solve(word);
        ASSERT_EQ(expected.size(), (size_t)MAX_ANSWERS);
        EXPECT_EQ(solved.result, RESULT_OK) << word;
        EXPECT_EQ(solved.answers, expected) << word;
    }
}

INSTANTIATE_TEST_SUITE_P(PreTests, Solver, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "Scalar" : "Vector";
                         });

}  // namespace
