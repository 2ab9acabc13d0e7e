// Hostile input to the command-line tools, run as a person would run them:
// each case's exit status, whether it printed answers, and what it said.
// Every case runs with a fixed cap on the data it may take, so that an
// input read without a bound ends in a crash rather than a long wait.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "search/word_index.h"
#include "test_dictionary.h"
#include "tools/tool_test.h"

namespace fs = std::filesystem;

namespace {

#ifdef UNMUDDLE_SANITIZED
const bool LIMIT_MEMORY = false;  // a sanitizer reserves far more address space than this
#else
const bool LIMIT_MEMORY = true;
#endif
const rlim_t DATA_LIMIT = 256u << 20;
const unsigned CASE_SECONDS = 30;  // a case that hangs is killed, and fails

void WriteAll(const fs::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Le32(uint32_t n)
{
    return std::string{(char)n, (char)(n >> 8), (char)(n >> 16), (char)(n >> 24)};
}

uint64_t Get(const std::string &bytes, size_t at, int size)
{
    uint64_t value = 0;
    for (int k = size - 1; k >= 0; k--)
        value = value << 8 | (unsigned char)bytes[at + k];
    return value;
}

void Put(std::string *bytes, size_t at, uint64_t value, int size)
{
    for (int k = 0; k < size; k++)
        (*bytes)[at + k] = (char)(value >> (8 * k));
}

const char LIST[] = "net\nten\nlisten\nsilent\n";

// The index of LIST as unmuddle-mkdict makes it, recording the identity of
// the text file `source` when one is named.
std::string IndexOfList(const fs::path &source = {})
{
    WordList list;
    WordListFromText(LIST, &list);
    FileIdentity identity;
    int fd = source.empty() ? -1 : open(source.c_str(), O_RDONLY);
    bool known = fd >= 0 && IdentityOf(fd, &identity);
    if (fd >= 0)
        close(fd);
    return MakeWordIndex(list, known ? &identity : nullptr);
}

// Every word's letters in an index, one byte at a time.
void EachLetter(std::string *index, const std::function<void(char *)> &change)
{
    size_t at = Get(*index, INDEX_AT_LETTERS, 8);
    for (size_t k = 0; k < Get(*index, INDEX_AT_LETTER_BYTES, 4); k++)
        change(&(*index)[at + k]);
}

// Real indexes of LIST, each with one thing wrong: written as index/NAME.index.
const struct {
    const char *name;
    std::function<void(std::string *)> damage;
} DAMAGED_INDEXES[] = {
    {"cut", [](std::string *x) { x->resize(x->size() - 8); }},
    {"version", [](std::string *x) { Put(x, INDEX_AT_VERSION, WORD_INDEX_VERSION + 1, 4); }},
    {"header-size", [](std::string *x) { Put(x, INDEX_AT_HEADER_SIZE, WORD_INDEX_HEADER + 8, 4); }},
    // So far past the end that its start plus its length wraps around.
    {"section", [](std::string *x) { Put(x, INDEX_AT_LETTERS, ~(uint64_t)7, 8); }},
    {"word-count", [](std::string *x) { Put(x, INDEX_AT_WORDS, 0xFFFFFFFFu, 4); }},
    // Each word 3 letters long, as a query may want, far past the letters and the file.
    {"place",
     [](std::string *x) {
         size_t entries = Get(*x, INDEX_AT_ENTRIES, 8);
         for (uint64_t i = 0; i <= Get(*x, INDEX_AT_WORDS, 4); i++)
             Put(x, entries + 8 * i, 0xF0000000u + 3 * i, 4);
     }},
    {"by-line",
     [](std::string *x) {
         size_t byLine = Get(*x, INDEX_AT_BY_LINE, 8), words = Get(*x, INDEX_AT_WORDS, 4);
         for (size_t k = 0; k < words; k++)
             Put(x, byLine + 4 * k, words + k, 4);
     }},
    {"letters", [](std::string *x) { EachLetter(x, [](char *c) { *c = 'e'; }); }},
    {"line-end",
     [](std::string *x) { EachLetter(x, [](char *c) { *c = *c == 'n' ? '\n' : *c; }); }},
};

// The index of DAMAGED_INDEXES named `name`, recording the identity of the
// text file `source` when one is named.
std::string DamagedIndex(const std::string &name, const fs::path &source = {})
{
    std::string index = IndexOfList(source);
    for (const auto &d : DAMAGED_INDEXES)
        if (d.name == name)
            d.damage(&index);
    return index;
}

struct BadInput {
    const char *name;
    std::string tool;               // SOLVE, MKDICT or LONE_SOLVE
    std::vector<std::string> args;  // "@" stands for the scratch folder
    std::string input;              // standard input's bytes, or "<path" for a file
    const char *folder;             // where it runs, in the scratch folder
    int status;
    bool answers;           // stdout holds something
    const char *says;       // a piece of stderr ("@" as in args), or "" for nothing at all
    bool fullDisk = false;  // stdout is /dev/full
};

void PrintTo(const BadInput &c, std::ostream *os)
{
    *os << c.name;
}

const char *const SOLVE = SOLVE_PATH;
const char *const MKDICT = MKDICT_PATH;
const char *const LONE_SOLVE = "@/bin/unmuddle-solve";  // a copy with no data folder beside it

// Kept as laid out by hand: a table of cases, one case to a line or two, read down its columns.
// clang-format off
const std::vector<BadInput> CASES = {
    // Endless input, and lines past the cap.
    {"WithinEndlessZeros", SOLVE, {"--list", "@/words.txt", "--within", "-"}, "</dev/zero", "",
     1, false, "line 1: no line end within 1048576 bytes"},
    {"PhraseEndlessZeros", SOLVE, {"--list", "@/words.txt", "--phrase", "-"}, "</dev/zero", "",
     1, false, "line 1: no line end within"},
    {"WordEndlessZeros", SOLVE, {"-"}, "</dev/zero", "bundled", 1, false,
     "Word 1: no line end within"},
    {"MkdictEndlessZeros", MKDICT, {"-o", "@/out", "/dev/zero"}, "", "", 1, false,
     "cannot read /dev/zero: line 1 has no end within"},
    {"QueryPastTheCapThenAGoodOne", SOLVE, {"--list", "@/words.txt", "--within", "-"},
     std::string(5000, 'a') + "\nten\n", "", 1, true, "line 1: longer than 4096 bytes"},
    {"WordPastTheCap", SOLVE, {"-"}, std::string(5000, 'a') + "\n", "bundled", 1, true,
     "Word 1: longer than 4096 bytes"},
    // NUL bytes, non-ASCII characters, a byte-order mark.
    {"WordWithANul", SOLVE, {"-"}, std::string("lis\0ten\n", 8), "bundled", 1, true,
     "Word 1 contains non-alphabetic characters"},
    {"QueryWithANul", SOLVE, {"--list", "@/words.txt", "--within", "-"},
     std::string("te\0n\n", 5), "", 1, true, "line 1: \\x00 is not a letter"},
    {"QueryOfUtf8", SOLVE, {"--list", "@/words.txt", "--within", "caf\xC3\xA9"}, "", "", 2,
     false, "'\xC3\xA9' (U+00E9) is not a letter"},
    {"QueryOfAByteNotUtf8", SOLVE, {"--list", "@/words.txt", "--within", "te\xE9n"}, "", "", 2,
     false, "\\xE9 is not a letter"},
    {"ListWithAByteOrderMark", SOLVE, {"--list", "@/bom.txt", "--within", "net"}, "", "", 0,
     true, ""},
    // Lists that are not files.
    {"ListAPipeWithNoWriter", SOLVE, {"--list", "@/pipe", "--within", "ten"}, "", "", 1, false,
     "holds no usable word"},
    {"ListADevice", SOLVE, {"--list", "/dev/zero", "--within", "ten"}, "", "", 1, false,
     "not a regular file or a pipe"},
    // Dictionaries that would be lost, or are damaged.
    {"MkdictEmptyList", MKDICT, {"-o", "@/out", "@/empty.txt"}, "", "", 1, false,
     "nothing written"},
    {"MkdictDumpNegativeCount", MKDICT, {"-d", "@/damaged/6dct.idx"}, "", "", 1, false,
     "damaged: its word count is -1"},
    // Word indexes damaged: refused whole when the header says so, and else
    // each damaged word passed over, and the run failed once it is done.
    {"IndexCutShort", SOLVE, {"--list", "@/index/cut.index", "--within", "ten"}, "", "", 1, false,
     "@/index/cut.index: a damaged word index: cut short"},
    {"IndexOfAnotherVersion", SOLVE, {"--list", "@/index/version.index", "--within", "ten"}, "",
     "", 1, false, "version 2, not 1: make it again with unmuddle-mkdict"},
    {"IndexHeaderSizeWrong", SOLVE, {"--list", "@/index/header-size.index", "--within", "ten"},
     "", "", 1, false, "a damaged word index: its header is damaged"},
    {"IndexSectionOutsideTheFile", SOLVE, {"--list", "@/index/section.index", "--within", "ten"},
     "", "", 1, false, "a damaged word index: a section lies outside the file"},
    {"IndexHugeWordCount", SOLVE, {"--list", "@/index/word-count.index", "--phrase", "netten"},
     "", "", 1, false, "a damaged word index: a section lies outside the file"},
    {"IndexWordsOutsideTheLetters", SOLVE, {"--list", "@/index/place.index", "--within",
     "listen"}, "", "", 1, false, "@/index/place.index is damaged: some of its words could not "
     "be read; make it again with unmuddle-mkdict --index"},
    {"IndexLinesPastTheWords", SOLVE, {"--list", "@/index/by-line.index", "--phrase", "netten",
     "--with", "net"}, "", "", 1, false, "@/index/by-line.index is damaged"},
    {"IndexLettersNotTheWordsSet", SOLVE, {"--list", "@/index/letters.index", "--within",
     "listen"}, "", "", 1, false, "@/index/letters.index is damaged"},
    {"IndexLineEndInAWord", SOLVE, {"--list", "@/index/line-end.index", "--phrase", "netten"},
     "", "", 1, false, "@/index/line-end.index is damaged"},
    // Beside the words.txt found by itself: a damaged header gives way to the
    // text; a damaged word is said, naming the index.
    {"IndexBesideTheListCutShort", SOLVE, {"--within", "ten"}, "", "indexed", 0, true,
     "words.index: a damaged word index: cut short; words.txt is read instead"},
    {"IndexBesideTheListWithADamagedWord", SOLVE, {"--within", "listen"}, "", "indexed-words", 1,
     false, "words.index is damaged: some of its words could not be read"},
    // Where the dictionaries are, and what is wrong with them.
    {"FoundBesideTheProgram", SOLVE, {"listen"}, "", "empty", 0, true, ""},
    {"NoDictionariesAnywhere", LONE_SOLVE, {"listen"}, "", "empty", 1, true,
     "Word 1: no dictionaries in "},
    {"NoDictionariesForPractice", LONE_SOLVE, {"--practice", "3", "4"}, "", "empty", 1, false,
     "(use --dir, or run it where the dictionaries are)"},
    {"OneLengthMissing", SOLVE, {"--dir", "@/no6", "listen"}, "", "", 1, true,
     "Word 1: no 6dct.idx in "},
    {"TwoLettersBesideTheBundledSet", SOLVE, {"ab"}, "", "bundled", 1, true,
     "Word 1 word length not supported (3 to 6 characters only)"},
    {"DamagedCount", SOLVE, {"listen"}, "", "damaged", 1, true,
     "Word 1: 6dct.idx is damaged: its word count is -1"},
    {"DamagedCountForPractice", SOLVE, {"--practice", "6", "6"}, "", "damaged", 1, false,
     "cannot make a puzzle: 6dct.idx is damaged"},
    {"WordLongerThanEight", SOLVE, {"alertings"}, "", "long", 0, true,
     "Word 1 was cut to its first 8 characters, as the Solve button cuts it; "
     "--phrase WORD --words 1"},
    {"EmptyWord", SOLVE, {""}, "", "bundled", 1, true, "Word 1 is empty"},
    // Numbers past their range, and a pattern with commas.
    {"LimitPastWhatALongHolds", SOLVE,
     {"--list", "@/words.txt", "--within", "ten", "--limit", "99999999999999999999"}, "", "", 2,
     false, "--limit takes a whole number from 1 to 9223372036854775807"},
    {"PracticePastWhatALongHolds", SOLVE, {"--practice", "99999999999999999999", "4"}, "",
     "bundled", 2, false, "each then kept within 3 to 6, not 99999999999999999999"},
    {"PatternWithCommas", SOLVE, {"--list", "@/words.txt", "--phrase", "netten", "--pattern",
     "3,3"}, "", "", 0, true, ""},
    {"PatternWithASemicolon", SOLVE, {"--list", "@/words.txt", "--phrase", "netten",
     "--pattern", "3;3"}, "", "", 2, false, "with spaces or commas between"},
    {"PracticeToAFullDisk", SOLVE, {"--practice", "3", "4"}, "", "bundled", 1, false,
     "cannot write the puzzle: No space left on device", true},
    {"WordsToAFullDisk", SOLVE, {"listen", "-"}, "tacs\n", "bundled", 1, false,
     "cannot write the answers: No space left on device", true},
};
// clang-format on

class BadInputTest : public ::testing::TestWithParam<BadInput> {
protected:
    static void SetUpTestSuite()
    {
        folder_ = std::make_unique<TempFolder>(TempFolder::Aside);  // the suite's, not a test's
        scratch_ = folder_->path();
        for (const char *folder : {"bundled", "damaged", "out", "no6", "empty", "long", "bin",
                                   "index", "indexed", "indexed-words"})
            fs::create_directory(scratch_ / folder);
        for (int n = 3; n <= 6; n++) {
            std::string file = std::to_string(n) + "dct.idx";
            for (const char *folder : {"bundled", "damaged", "out", "no6"})
                fs::copy_file(fs::path(UNMUDDLE_DATA_DIR) / file, scratch_ / folder / file);
        }
        fs::remove(scratch_ / "no6" / "6dct.idx");
        WriteAll(scratch_ / "damaged" / "6dct.idx", std::string(50, '\0') + Le32(0xFFFFFFFFu));
        WriteAll(scratch_ / "long" / "7dct.idx", Le32(1) + std::string("ALERTED\0\0", 9));
        WriteAll(scratch_ / "long" / "8dct.idx", Le32(1) + std::string("ALERTING\0", 9));
        fs::copy_file(SOLVE_PATH, scratch_ / "bin" / "unmuddle-solve");
        WriteAll(scratch_ / "words.txt", "net\nten\nlisten\nsilent\n");
        WriteAll(scratch_ / "bom.txt", "\xEF\xBB\xBFnet\nten\n");
        WriteAll(scratch_ / "empty.txt", "");
        ASSERT_EQ(mkfifo((scratch_ / "pipe").c_str(), 0600), 0);
        for (const auto &d : DAMAGED_INDEXES)
            WriteAll(scratch_ / "index" / (std::string(d.name) + ".index"), DamagedIndex(d.name));
        // Made for the words.txt beside them, as their identity says.
        for (const char *folder : {"indexed", "indexed-words"})
            WriteAll(scratch_ / folder / "words.txt", LIST);
        WriteAll(scratch_ / "indexed" / "words.index",
                 DamagedIndex("cut", scratch_ / "indexed" / "words.txt"));
        WriteAll(scratch_ / "indexed-words" / "words.index",
                 DamagedIndex("letters", scratch_ / "indexed-words" / "words.txt"));
    }
    static void TearDownTestSuite() { folder_.reset(); }

    static std::unique_ptr<TempFolder> folder_;
    static fs::path scratch_;
};

std::unique_ptr<TempFolder> BadInputTest::folder_;
fs::path BadInputTest::scratch_;

TEST_P(BadInputTest, EndsWithItsStatusAndMessage)
{
    const BadInput &c = GetParam();
    auto inScratch = [](std::string arg) {
        return arg.compare(0, 1, "@") == 0 ? scratch_.string() + arg.substr(1) : arg;
    };
    std::vector<std::string> args;
    for (const std::string &arg : c.args)
        args.push_back(inScratch(arg));
    std::string tool = inScratch(c.tool);
    fs::path input =
        c.input.compare(0, 1, "<") == 0 ? fs::path(c.input.substr(1)) : scratch_ / ".in";
    if (c.input.compare(0, 1, "<") != 0)
        WriteAll(input, c.input);
    fs::path folder = scratch_ / c.folder;
    ToolResult r = RunTool(tool.c_str(), args, scratch_, [&] {
        int fd = open(input.c_str(), O_RDONLY);
        if (fd < 0 || dup2(fd, 0) < 0 || chdir(folder.c_str()) != 0)
            return false;
        if (c.fullDisk && dup2(open("/dev/full", O_WRONLY), 1) < 0)
            return false;
        if (LIMIT_MEMORY) {
            rlimit limit = {DATA_LIMIT, DATA_LIMIT};
            setrlimit(RLIMIT_DATA, &limit);
        }
        alarm(CASE_SECONDS);
        return true;
    });
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(!r.out.empty(), c.answers) << r.out;
    if (*c.says == '\0')
        EXPECT_EQ(r.err, "");
    else
        EXPECT_NE(r.err.find(inScratch(c.says)), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<BadInput> &info) {
                             return std::string(info.param.name);
                         });

// A program that drives the tool one query at a time: it writes a query and
// waits for that query's answers before it writes the next.
class Conversation {
public:
    explicit Conversation(std::vector<std::string> args)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(open("/dev/null", O_WRONLY), 2);
            close(in[1]);
            close(out[0]);
            ExecTool(SOLVE_PATH, args);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~Conversation()
    {
        if (to_ >= 0)
            close(to_);
        if (from_ >= 0)
            close(from_);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
    }

    // Writes one line, then reads until the output ends with `end`; what
    // was read, or what had come when nothing more came for a while.
    std::string Ask(const std::string &line, const std::string &end)
    {
        std::string query = line + "\n";
        if (write(to_, query.data(), query.size()) != (ssize_t)query.size())
            return "(cannot write)";
        std::string got;
        while (got.size() < end.size() || got.compare(got.size() - end.size(), end.size(), end)) {
            pollfd wait = {from_, POLLIN, 0};
            if (poll(&wait, 1, 10000) != 1)
                return got + "(no more within 10 s)";
            char buffer[4096];
            ssize_t n = read(from_, buffer, sizeof buffer);
            if (n <= 0)
                return got + "(ended)";
            got.append(buffer, (size_t)n);
        }
        return got;
    }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
};

TEST_F(BadInputTest, EachQueryIsAnsweredBeforeTheNextIsWritten)
{
    std::string list = (scratch_ / "words.txt").string();
    Conversation phrase({"--list", list, "--phrase", "-", "--words", "2"});
    EXPECT_NE(phrase.Ask("netten", "\n\n").find("NET TEN\n"), std::string::npos);
    EXPECT_NE(phrase.Ask("t?n", "\n\n").find("TeN\n"),
              std::string::npos);              // the blank in lower case
    EXPECT_EQ(phrase.Ask("t3n", "\n"), "\n");  // its message, and its empty line
    EXPECT_EQ(phrase.Ask("listen", "\n\n"), "LISTEN\nSILENT\n\n");

    Conversation words({"--dir", UNMUDDLE_DATA_DIR, "-"});
    EXPECT_EQ(words.Ask("listen", "\n"), "LISTEN: ENLIST INLETS LISTEN SILENT TINSEL\n");
    EXPECT_EQ(words.Ask("tacs", "\n"), "TACS: ACTS CAST CATS SCAT\n");
}

}  // namespace
