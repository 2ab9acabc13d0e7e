// Damaged dictionaries, each tried through every reader of the files: the
// solver, the puzzle generator, the command-line solver and the main window.
// Every case states its result and then checks that, with the file mended,
// the same paths work as usual again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "lookup/solver.h"
#include "test_dictionary.h"
#include "practice/practice.h"
#include "test_support.h"
#include "unmuddle.h"

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

extern char **environ;

#define SEEDS_TRIED 64  // clock seconds the generator is tried at

// What MakePractice gives for the damaged length, over every second tried.
enum PracticeOutcome {
    PRACTICE_FAILS,     // RESULT_NO_DICTIONARY whatever the draw
    PRACTICE_BY_DRAW,   // a puzzle when the pick is a whole word, else no dictionary
    PRACTICE_SUCCEEDS,  // a puzzle whatever the draw
};

struct DamagedCase {
    const char *name;
    int16_t length;       // the dictionary that is damaged
    void (*damage)();     // makes the damage in the current folder
    bool unreadable;      // run the lookups without root's privilege
    int32_t solveResult;  // SolveWord on the case's word
    Words answers;        // ...and its answers, in file order
    PracticeOutcome practice;
    const char *toolSays;  // unmuddle-solve's message for the word, or null for none
};

static std::string WordFor(int16_t length)
{
    return length == 6 ? "listen" : "tac";
}

static void WriteThree(const std::string &bytes)
{
    WriteFile("3dct.idx", bytes);
}

// Kept as laid out by hand: the damages, one to a line.
// clang-format off
static void EmptyFile() { WriteThree(""); }
static void OneByte() { WriteThree("\x02"); }
static void ThreeBytes() { WriteThree(std::string("\x02\x00\x00", 3)); }
static void NegativeCount() { WriteThree(Le32(-2) + Records({"CAT", "ACT"})); }
static void ZeroCount() { WriteThree(Le32(0) + Records({"CAT", "ACT"})); }
static void CountLargerThanFile() { WriteThree(Le32(INT32_MAX) + Records({"CAT", "ACT", "DOG"})); }
static void PartialLastRecord() { WriteThree(Le32(3) + Records({"CAT", "ACT"}) + std::string("DOG\0", 4)); }
static void RecordsWithoutNul() { WriteThree(Le32(2) + "CATCATCAT" + "ACTSXYZQW"); }
static void BytesFrom0x80() { WriteThree(Le32(3) + Records({"C\xC1T", "\xC3" "AT", "ACT"})); }
static void RecordOfAnotherLength() { WriteThree(Le32(3) + Records({"CATS", "AC", "ACT"})); }
static void SixShorterThanHeader() { WriteFile("6dct.idx", std::string(20, 'L')); }
// clang-format on
static void DirectoryOfTheName()
{
    fs::remove("3dct.idx");
    fs::create_directory("3dct.idx");
}
static void NoReadPermission()
{
    ASSERT_EQ(chmod("3dct.idx", 0), 0);
}
static void SymbolicLinkLoop()
{
    fs::remove("3dct.idx");
    ASSERT_EQ(symlink("3dct.idx", "3dct.idx"), 0);
}
static void NamedPipe()
{
    fs::remove("3dct.idx");
    ASSERT_EQ(mkfifo("3dct.idx", 0644), 0);
}

// Kept as laid out by hand: a table of cases, one case to a line.
// clang-format off
static const DamagedCase Cases[] = {
    {"EmptyFile", 3, EmptyFile, false, RESULT_OK, {}, PRACTICE_FAILS, "3dct.idx is damaged: it is too short to hold its word count"},
    {"OneByte", 3, OneByte, false, RESULT_OK, {}, PRACTICE_FAILS, "3dct.idx is damaged: it is too short to hold its word count"},
    {"ThreeBytes", 3, ThreeBytes, false, RESULT_OK, {}, PRACTICE_FAILS, "3dct.idx is damaged: it is too short to hold its word count"},
    {"NegativeCount", 3, NegativeCount, false, RESULT_OK, {}, PRACTICE_FAILS, "3dct.idx is damaged: its word count is -2"},
    {"ZeroCount", 3, ZeroCount, false, RESULT_OK, {}, PRACTICE_FAILS, nullptr},
    {"CountLargerThanFile", 3, CountLargerThanFile, false, RESULT_OK, {"CAT", "ACT"},
     PRACTICE_FAILS, "3dct.idx is damaged: its word count is 2147483647, but it holds 3 words"},
    {"PartialLastRecord", 3, PartialLastRecord, false, RESULT_OK, {"CAT", "ACT"},
     PRACTICE_BY_DRAW, "3dct.idx is damaged: its word count is 3, but it holds 2 words"},
    {"RecordsWithoutNul", 3, RecordsWithoutNul, false, RESULT_OK, {"CATCATCAT", "ACTSXYZQW"},
     PRACTICE_FAILS, nullptr},
    {"BytesFrom0x80", 3, BytesFrom0x80, false, RESULT_OK, {"ACT"}, PRACTICE_BY_DRAW, nullptr},
    {"RecordOfAnotherLength", 3, RecordOfAnotherLength, false, RESULT_OK, {"CATS", "ACT"},
     PRACTICE_BY_DRAW, nullptr},
    {"SixLetterFileShorterThanItsHeader", 6, SixShorterThanHeader, false, RESULT_OK, {},
     PRACTICE_FAILS, "6dct.idx is damaged: it is too short"},
    {"DirectoryOfTheName", 3, DirectoryOfTheName, false, RESULT_NO_DICTIONARY, {},
     PRACTICE_FAILS, "cannot read 3dct.idx in "},
    {"NoReadPermission", 3, NoReadPermission, true, RESULT_NO_DICTIONARY, {}, PRACTICE_FAILS, "cannot read 3dct.idx in "},
    {"SymbolicLinkLoop", 3, SymbolicLinkLoop, false, RESULT_NO_DICTIONARY, {}, PRACTICE_FAILS, "cannot read 3dct.idx in "},
    // Opening a pipe would wait for a writer; a hang here ends in the test's timeout.
    {"NamedPipe", 3, NamedPipe, false, RESULT_NO_DICTIONARY, {}, PRACTICE_FAILS, "cannot read 3dct.idx in "},
};
// clang-format on

static void PrintTo(const DamagedCase &c, std::ostream *os)
{
    *os << c.name;
}

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

static std::string ReadPipe(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, (size_t)n);
    close(fd);
    return text;
}

// The unreadable cases run unmuddle-solve as "nobody", who may not be able to
// reach the build tree (a clone in root's 0700 home folder), so every case
// runs a copy in a folder made for it that anyone may enter.
class SolveCopy {
public:
    SolveCopy()
    {
        fs::path copy = fs::path(folder_.path()) / "unmuddle-solve";
        std::error_code failed;
        fs::copy_file(SOLVE_PATH, copy, failed);
        if (!failed)
            fs::permissions(folder_.path(), fs::perms(0755), failed);
        if (!failed)
            path_ = copy.string();
    }
    const std::string &path() const { return path_; }

private:
    TempFolder folder_{TempFolder::Aside};  // kept for the whole run, beside each test's own
    std::string path_;
};

static const std::string &SolvePath()
{
    static SolveCopy copy;
    return copy.path();
}

// Runs unmuddle-solve in the current folder; its output is a few lines, so
// reading the pipes one after the other cannot block it.
static ToolRun RunSolve(std::vector<std::string> args)
{
    const std::string &solve = SolvePath();
    args.insert(args.begin(), solve);
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    int out[2], err[2];
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, solve.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    ToolRun run = {-1, ReadPipe(out[0]), ReadPipe(err[0])};
    EXPECT_EQ(spawned, 0);
    int status = 0;
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

static std::string SortedLetters(std::string word)
{
    std::sort(word.begin(), word.end());
    return word;
}

// The line unmuddle-solve prints: the word, then its answers sorted.
static std::string SolveLine(const std::string &word, Words answers)
{
    std::sort(answers.begin(), answers.end());
    std::string line;
    for (char c : word)
        line += (char)toupper((unsigned char)c);
    line += ":";
    for (const std::string &answer : answers)
        line += " " + answer;
    return line + "\n";
}

static long TriedSecond;  // what the generator's clock says

static long TriedClock(void)
{
    return TriedSecond;
}

class DamagedDictionary : public testing::TestWithParam<DamagedCase> {
protected:
    void SetUp() override
    {
        // Made while still root: "nobody" may not read what it copies.
        ASSERT_FALSE(SolvePath().empty())
            << "cannot copy " << SOLVE_PATH << " to a folder of its own";
        WriteGood();
    }

    void TearDown() override { SetPracticeClock(nullptr); }

    void WriteGood()
    {
        dicts.Write(3, {"CAT", "ACT", "DOG", "GOD", "COW"});
        dicts.Write(4, {"BOLT", "DUSK", "FERN", "GLUM"});
        dicts.Write(5, {"ANGER", "RANGE", "SNAKE", "BLAZE"});
        dicts.Write(6, {"LISTEN", "SILENT", "TINSEL", "BRONZE"});
    }

    void Mend(int16_t length)
    {
        std::string name = std::to_string(length) + "dct.idx";
        std::error_code ignored;
        fs::remove_all(name, ignored);
        WriteGood();
    }

    // Every path, with its stated result for the case in hand.
    // A puzzle word must be a rearrangement of one of `sources`.
    void TryEveryPath(const DamagedCase &c, int32_t solveResult, const Words &answers,
                      PracticeOutcome practice, const Words &sources, const char *toolSays)
    {
        std::set<std::string> letters;
        for (const std::string &source : sources)
            letters.insert(SortedLetters(source));
        std::string length = std::to_string(c.length);
        std::string word = WordFor(c.length);

        char slot[WORD_SLOT_SIZE] = {};
        word.copy(slot, WORD_SLOT_SIZE - 1);
        char found[MAX_ANSWERS * ANSWER_SLOT_SIZE];
        int16_t count = -1;
        EXPECT_EQ(SolveWord(slot, found, &count), solveResult);
        Words got;
        for (int16_t k = 0; k < count; k++)
            got.push_back(found + k * ANSWER_SLOT_SIZE);
        EXPECT_EQ(got, answers);

        int made = 0, failed = 0;
        for (TriedSecond = 0; TriedSecond < SEEDS_TRIED; TriedSecond++) {
            SetPracticeClock(TriedClock);
            char puzzle[PUZZLE_SIZE];
            memset(puzzle, '#', sizeof puzzle);
            int32_t result = MakePractice(c.length, c.length, puzzle);
            if (result == RESULT_OK) {
                made++;
                for (int k = 0; k < PUZZLE_WORDS; k++)
                    EXPECT_EQ(letters.count(SortedLetters(puzzle + k * WORD_SLOT_SIZE)), 1u);
            } else {
                failed++;
                EXPECT_EQ(result, RESULT_NO_DICTIONARY);
                EXPECT_EQ(std::string(puzzle, sizeof puzzle), std::string(PUZZLE_SIZE, '#'));
            }
        }
        SetPracticeClock(nullptr);
        if (practice == PRACTICE_FAILS)
            EXPECT_EQ(made, 0);
        else if (practice == PRACTICE_SUCCEEDS)
            EXPECT_EQ(failed, 0);
        else
            EXPECT_TRUE(made > 0 && failed > 0) << made << " made, " << failed << " failed";

        ToolRun solved = RunSolve({word});
        EXPECT_EQ(solved.out, SolveLine(word, solveResult == RESULT_OK ? answers : Words{}));
        if (toolSays == nullptr) {
            EXPECT_EQ(solved.status, 0) << solved.err;
        } else {
            EXPECT_EQ(solved.status, 1);
            EXPECT_NE(solved.err.find(std::string("Word 1: ") + toolSays), std::string::npos)
                << solved.err;
        }
        ToolRun practised = RunSolve({"--practice", length, length});
        if (practice == PRACTICE_FAILS) {
            EXPECT_EQ(practised.status, 1) << practised.out;
            EXPECT_NE(practised.err.find("cannot make a puzzle: "), std::string::npos)
                << practised.err;
        } else if (practice == PRACTICE_SUCCEEDS)
            EXPECT_EQ(practised.status, 0) << practised.err;
        else
            EXPECT_TRUE(practised.status == 0 || practised.status == 1) << practised.err;

        win.SetText(IDC_WORD1, word);
        BoxDriver driver(win.hwnd());
        driver.Arm();
        win.Press(IDC_SOLVE);
        Words listed = answers;
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(win.List(1), solveResult == RESULT_OK ? listed : Words{});
        if (solveResult == RESULT_OK) {
            EXPECT_TRUE(driver.seen.empty());
        } else {
            ASSERT_EQ(driver.seen.size(), 1u);
            EXPECT_EQ(driver.seen[0].text,
                      "Word 1 word length not supported (3 to 6 characters only)");
        }
        ExpectButtonsEnabled();

        win.SetText(IDC_MIN_LENGTH, length);
        win.SetText(IDC_MAX_LENGTH, length);
        win.SetText(IDC_WORD2, "kept");
        size_t boxesBefore = driver.seen.size();
        win.Press(IDC_START_PRACTICE);
        bool failedBox = driver.seen.size() == boxesBefore + 1 &&
                         driver.seen.back().text == "Word length not supported (3 to 6 chars only)";
        if (practice != PRACTICE_BY_DRAW) {
            EXPECT_EQ(failedBox, practice == PRACTICE_FAILS);
        }
        if (failedBox) {
            EXPECT_EQ(win.Text(IDC_WORD2), "kept");
        } else {
            EXPECT_EQ(driver.seen.size(), boxesBefore);
            for (int id = IDC_WORD1; id <= IDC_WORD4; id++)
                EXPECT_EQ(letters.count(SortedLetters(win.Text(id))), 1u) << win.Text(id);
        }
        ExpectButtonsEnabled();
    }

    void ExpectButtonsEnabled()
    {
        EXPECT_TRUE(win.Enabled(IDC_SOLVE));
        EXPECT_TRUE(win.Enabled(IDC_START_PRACTICE));
    }

    DictionaryFolder dicts;
    MainWindow win;
};

TEST_P(DamagedDictionary, GivesItsStatedResultEverywhereAndWorksOnceMended)
{
    const DamagedCase &c = GetParam();
    // Well-formed words of the damaged files are all anagrams of the case's word.
    Words sources = {c.length == 6 ? "LISTEN" : "CAT"};
    c.damage();
    if (c.unreadable) {
        bool dropped = WithoutRootPrivilege(
            [&] { TryEveryPath(c, c.solveResult, c.answers, c.practice, sources, c.toolSays); });
        ASSERT_TRUE(dropped) << "cannot give up root's privilege";
    } else {
        TryEveryPath(c, c.solveResult, c.answers, c.practice, sources, c.toolSays);
    }

    Mend(c.length);
    Words answers = c.length == 6 ? Words{"LISTEN", "SILENT", "TINSEL"} : Words{"CAT", "ACT"};
    Words good = c.length == 6 ? Words{"LISTEN", "BRONZE"} : Words{"CAT", "DOG", "COW"};
    TryEveryPath(c, RESULT_OK, answers, PRACTICE_SUCCEEDS, good, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedDictionary, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<DamagedCase> &info) {
                             return std::string(info.param.name);
                         });
