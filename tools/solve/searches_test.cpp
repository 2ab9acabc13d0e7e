// Tests of unmuddle-solve's searches, run as a child process on small word
// lists written into a fresh temporary folder, and held to the brute-force
// reference.
#include <ctype.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "search/ranking.h"
#include "search/search_reference.h"
#include "test_dictionary.h"
#include "tools/tool_test.h"

namespace fs = std::filesystem;

namespace {

// Most tests run on this list. It is rich in words that share their letters (net/ten,
// nest/sent/tens/nets), so one query has many answers. SetUp gives the same text to the tool and
// to ReferenceWords, and several tests spell out whole outputs, so adding a word that "tenants"
// can spell changes those expected texts.
const char LIST[] =
    "a\nat\nta\nit\ntea\neat\nate\nant\ntan\nnat\nnet\nten\nneat\nante\nnest\nsent\ntens\n"
    "nets\ntenant\ntenants\nlisten\nsilent\nenlist\ntinsel\ninlets\nlit\nsit\nits\nlist\n"
    "slit\nsilt\nsea\nset\nseat\neats\n";

// Splits at each LF. An LF at the very end adds no empty line, but an empty line inside is kept:
// "NET\n\n" gives "NET" and "". The batch tests count those empty strings as the ends of queries.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The tool prints a blank's letter in lower case; folding the case lets such lines be compared
// with the reference's. The cast keeps toupper defined for bytes above 0x7F where char is signed.
std::string Upper(std::string text)
{
    for (char &ch : text)
        ch = (char)toupper((unsigned char)ch);
    return text;
}

// Takes a copy, so the caller's order survives. Duplicates stay, so a line printed twice still
// makes a comparison fail.
std::vector<std::string> Sorted(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

class SearchToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(dir / "work");
        Write(dir / "work" / "words.txt", LIST);
        words = ReferenceWords(LIST);
    }

    static void Write(const fs::path &path, const std::string &text)
    {
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before a child process opens it. Binary mode keeps "\r\n" exactly as the test wrote it,
        // and an existing file is replaced.
        std::ofstream(path, std::ios::binary) << text;
    }

    // Runs the tool in dir/work with args, stdin from `input` when given.
    ToolResult Run(std::vector<std::string> args, const std::string *input = nullptr,
                   const char *tool = SOLVE_PATH)
    {
        // Input comes from a file and not a pipe, so nothing has to feed the child while its
        // output is being collected.
        if (input != nullptr)
            Write(dir / ".in", *input);
        // The callback points descriptor 0 at the input file and then moves into dir/work, so that
        // relative names such as words.txt mean the files there. It returns false when a step
        // fails.
        return RunTool(tool, std::move(args), dir, [&] {
            if (input != nullptr) {
                int in = open((dir / ".in").c_str(), O_RDONLY);
                if (in < 0 || dup2(in, 0) < 0)
                    return false;
            }
            return chdir((dir / "work").c_str()) == 0;
        });
    }

    TempFolder folder_{TempFolder::Aside};
    fs::path dir = folder_.path();
    std::vector<std::string> words;
};

TEST_F(SearchToolTest, SearchesAgreeWithTheReference)
{
    struct Case {
        // The letters must come second: args[1] is also handed to the reference as the query.
        std::vector<std::string> args;
        SearchOptions options;  // what the reference is asked for
    };
    // The arguments are the most words, the shortest length, the pattern and the required word; 3
    // and 1 stand for a run without --words and --min-length. The "4 6" case passes --words 1 yet
    // asks the reference for 3, because a pattern overrides --words: a limit of one word would
    // leave that two-word pattern without answers.
    auto options = ReferenceOptions;
    const Case cases[] = {
        {{"--phrase", "tenants"}, options(3, 1, {}, "")},
        {{"--phrase", "tenant seat", "--words", "4"}, options(4, 1, {}, "")},
        {{"--phrase", "tenant seat", "--words=2"}, options(2, 1, {}, "")},
        {{"--phrase", "tenant seat", "--min-length", "4"}, options(3, 4, {}, "")},
        {{"--phrase", "tenant seat", "--with", "Seat"}, options(3, 1, {}, "seat")},
        {{"--phrase", "tenant seat", "--pattern", "3 3 4"}, options(3, 1, {3, 3, 4}, "")},
        {{"--phrase", "tenant seat", "--pattern", "4 6", "--words", "1"},
         options(3, 1, {4, 6}, "")},
        {{"--phrase", "tenant seat", "--pattern=3,4,3", "--with", "tan"},
         options(3, 1, {3, 4, 3}, "tan")},
        {{"--phrase", "ten?nt"}, options(3, 1, {}, "")},
        {{"--phrase", "l?st?n", "--pattern", "3 3"}, options(3, 1, {3, 3}, "")},
        {{"--phrase", "??"}, options(3, 1, {}, "")},
    };
    for (const Case &c : cases) {
        // Best first and as found: the same lines, and those of the reference
        // once the blanks' lower case is set aside.
        ToolResult ranked = Run(c.args);
        std::vector<std::string> alpha = c.args;
        alpha.insert(alpha.end(), {"--sort", "alpha"});
        ToolResult found = Run(alpha);
        for (const ToolResult *r : {&ranked, &found}) {
            EXPECT_EQ(r->status, 0) << c.args[1] << ": " << r->err;
            EXPECT_EQ(r->err, "");
        }
        // Compared before the case is folded, so both orders must also agree on which letters they
        // show as blanks.
        EXPECT_EQ(Sorted(Lines(ranked.out)), Sorted(Lines(found.out))) << c.args[1];
        // Folding comes before sorting, since lower case sorts after upper case and would leave
        // the lines in another order than the reference's.
        EXPECT_EQ(Sorted(Lines(Upper(found.out))), ReferencePhrase(words, c.args[1], c.options))
            << c.args[1] << " " << c.args.back();
    }

    // The query has a capital and a space while the reference gets "tenant?", so this also shows
    // that case and spaces make no difference. The lines are compared unsorted, which holds the
    // tool to the reference's order too.
    ToolResult within = Run({"--within", "Tenant ?", "--min-length", "3", "--sort", "alpha"});
    EXPECT_EQ(within.status, 0) << within.err;
    EXPECT_EQ(Lines(Upper(within.out)), ReferenceWithin(words, "tenant?", 3));
}

// Spells out whole outputs, because the comparison with the reference sorts the phrases and so
// cannot see a wrong order.
TEST_F(SearchToolTest, PrintsPhrasesLongestWordsFirstOrInThePatternsOrder)
{
    // Phrases with longer words first; each line's words alphabetical.
    ToolResult r = Run({"--phrase", "tenants", "--sort", "alpha"});
    // TENANTS uses all seven letters and comes first. Then each four-letter word in turn (NEST,
    // NETS, SENT, TENS) leaves A, N and T, which give ANT, NAT and TAN. The words within a line
    // are alphabetical, hence "ANT NEST" but "NEST TAN".
    EXPECT_EQ(r.out, "TENANTS\nANT NEST\nNAT NEST\nNEST TAN\nANT NETS\nNAT NETS\nNETS TAN\n"
                     "ANT SENT\nNAT SENT\nSENT TAN\nANT TENS\nNAT TENS\nTAN TENS\n");
    // The pattern fixes the places, so the four-letter word now leads every line: "NEST ANT", not
    // "ANT NEST". Four words times three give 12 lines, and TENANTS drops out because it is a
    // single word.
    ToolResult pattern = Run({"--phrase", "tenants", "--pattern", "4 3", "--sort", "alpha"});
    EXPECT_EQ(pattern.out, "NEST ANT\nNEST NAT\nNEST TAN\nNETS ANT\nNETS NAT\nNETS TAN\n"
                           "SENT ANT\nSENT NAT\nSENT TAN\nTENS ANT\nTENS NAT\nTENS TAN\n");
    // Longest first, and alphabetical within a length: seven letters, then six, then the fours.
    ToolResult within = Run({"--within", "tenants", "--min-length", "4", "--sort", "alpha"});
    EXPECT_EQ(within.out, "TENANTS\nTENANT\nANTE\nEATS\nNEAT\nNEST\nNETS\nSEAT\nSENT\nTENS\n");
}

TEST_F(SearchToolTest, LimitStopsAfterThatManyLinesOrKeepsTheBestThatMany)
{
    // In the order found, the limit cuts the listing off, so these are the first three lines of
    // the full listing in the test above.
    ToolResult r = Run({"--phrase", "tenants", "--limit", "3", "--sort", "alpha"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "TENANTS\nANT NEST\nNAT NEST\n");
    // Uses the joined spellings --limit=1 and --sort=alpha, which must mean the same as the
    // separate ones.
    ToolResult within = Run({"--within", "tenants", "--limit=1", "--sort=alpha"});
    EXPECT_EQ(within.out, "TENANTS\n");

    // Ranked: the best three of all, the same as the first three of all.
    ToolResult all = Run({"--phrase", "tenants", "--words", "3"});
    ToolResult best = Run({"--phrase", "tenants", "--words", "3", "--limit", "3"});
    std::vector<std::string> lines = Lines(all.out);
    // With three lines or fewer the limit would cut nothing and the comparison would prove
    // nothing. It also makes sure that resize shortens the list instead of padding it with empty
    // lines.
    ASSERT_GT(lines.size(), 3u);
    lines.resize(3);
    EXPECT_EQ(Lines(best.out), lines);
}

// Each query's block ends with an empty line even when the query is wrong, so a reader can match
// blocks to queries by counting. A bad line sets the final status to 1 without stopping those
// after it.
TEST_F(SearchToolTest, ReadsABatchFromStandardInputAndGoesOnAfterABadLine)
{
    const std::string input = "tenet\nbad1\r\nt?n\n\nnet\n";
    ToolResult r = Run({"--within", "-", "--min-length", "3", "--sort", "alpha"}, &input);
    EXPECT_EQ(r.status, 1);
    // Block by block: "tenet" gives NET and TEN; "bad1" gives just its empty line; "t?n" gives
    // five words with the blank's letter in lower case; the empty query again gives just an empty
    // line; "net" gives NET and TEN.
    EXPECT_EQ(r.out, "NET\nTEN\n\n\naNT\nNaT\nNeT\nTaN\nTeN\n\n\nNET\nTEN\n\n");
    EXPECT_EQ(r.err, "unmuddle-solve: line 2: '1' is not a letter, '?' or a space\n"
                     "unmuddle-solve: line 4: no letters\n");

    const std::string good = "tenants\nnet\n";
    ToolResult phrases = Run({"--phrase", "-", "--pattern", "4 3"}, &good);
    EXPECT_EQ(phrases.status, 1);
    // Twelve phrases for "tenants", as with the same pattern above, and one empty line for each of
    // the two queries, the refused one included.
    EXPECT_EQ(Lines(phrases.out).size(), 12u + 2);
    EXPECT_EQ(phrases.err, "unmuddle-solve: line 2: the pattern's lengths add up to 7, but "
                           "there are 3 letters and blanks\n");

    // The plain lookup reads words the same way, numbered after the others.
    const std::string plain = "listen\nab1\n";
    // "tea" is word 1, so the lines of standard input are words 2 and 3, and the message about
    // "ab1" says Word 3. Its line still appears, upper-cased and without answers.
    ToolResult words = Run({"--dir", DATA_DIR, "tea", "-"}, &plain);
    EXPECT_EQ(words.status, 1);
    EXPECT_EQ(words.out,
              "TEA: ATE EAT ETA TEA\nLISTEN: ENLIST INLETS LISTEN SILENT TINSEL\nAB1:\n");
    EXPECT_EQ(words.err, "unmuddle-solve: Word 3 contains non-alphabetic characters\n");
}

TEST_F(SearchToolTest, BadQueriesExitWithTwoAndPrintNothing)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--phrase", "tea1"},
        {"--phrase", "caf\xe9"},
        {"--within", "a-b"},
        {"--phrase", ""},
        {"--phrase", "a???"},
        {"--phrase", std::string(65, 'a')},
        {"--phrase", "tenants", "--pattern", "4 4"},
        {"--phrase", "tenants", "--pattern", "4x3"},
        {"--phrase", "tenants", "--pattern", ""},
        {"--phrase", "tenants", "--pattern", "0 7"},
        {"--phrase", "tenants", "--words", "0"},
        {"--phrase", "tenants", "--words", "many"},
        {"--phrase", "tenants", "--min-length", "-1"},
        {"--phrase", "tenants", "--limit", "0"},
        {"--phrase", "tenants", "--with", "te-a"},
        {"--phrase", "tenants", "--with", ""},
        {"--within", "tenants", "--words", "2"},
        {"--within", "tenants", "--pattern", "7"},
        {"--within", "tenants", "--phrase", "tenants"},
        {"--phrase", "tenants", "extra"},
        {"--phrase", "tenants", "--practice", "3", "4"},
        {"--phrase"},
        {"--limit", "3", "listen"},
        {"--list", "words.txt", "listen"},
    };
    for (const auto &args : cases) {
        // A missing list must not hide the bad query.
        std::vector<std::string> withList = args;
        // Added at the end, so it follows whatever the case gives and leaves run[0] and run[1] as
        // they were for the message below.
        withList.push_back("--list=nowhere.txt");
        for (const auto &run : {args, withList}) {
            // A lone --phrase would take the added option as its LETTERS, which is no longer the
            // case of a missing value, so that run is skipped.
            if (run.back() == "--list=nowhere.txt" && run.size() < 3)
                continue;
            ToolResult r = Run(run);
            EXPECT_EQ(r.status, 2)
                << run[0] << " " << (run.size() > 1 ? run[1] : "") << ": " << r.err;
            EXPECT_EQ(r.out, "");
            // rfind with position 0 can match at the very start and nowhere else, so this asks
            // whether the message begins with the program's name.
            EXPECT_EQ(r.err.rfind("unmuddle-solve: ", 0), 0u) << r.err;
        }
    }
}

// An unusable list gives status 1, which sets it apart from the 2 of a wrong query. The query
// "tea" is a good one throughout, so the status can come from the list alone.
TEST_F(SearchToolTest, ListsThatCannotBeUsedExitWithOne)
{
    Write(dir / "empty.txt", "");
    Write(dir / "nowords.txt", "don't\n\n42\n");
    struct Case {
        std::string list, message;
    };
    const Case cases[] = {
        {(dir / "missing.txt").string(), "cannot read the word list"},
        {dir.string(), "not a regular file"},
        {(dir / "empty.txt").string(), "holds no usable word"},
        {(dir / "nowords.txt").string(), "holds no usable word"},
    };
    for (const Case &c : cases) {
        ToolResult r = Run({"--list", c.list, "--phrase", "tea"});
        EXPECT_EQ(r.status, 1) << c.list;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // "don't" and "42" are the two lines counted; the empty line between them is not. The message
    // names the file by the path given to --list.
    ToolResult counted = Run({"--list", (dir / "nowords.txt").string(), "--within", "tea"});
    EXPECT_EQ(counted.err.rfind("unmuddle-solve: skipped 2 lines of " +
                                    (dir / "nowords.txt").string() + " that are not words\n",
                                0),
              0u)
        << counted.err;

    // No list anywhere: a copy of the program with no data folder beside it.
    fs::remove(dir / "work" / "words.txt");
    // The tool also looks for its data relative to where the program stands, so SOLVE_PATH itself
    // might find a list. This copy has a bin folder and nothing beside it.
    fs::create_directories(dir / "bare" / "bin");
    fs::copy_file(SOLVE_PATH, dir / "bare" / "bin" / "unmuddle-solve");
    ToolResult none =
        Run({"--phrase", "tea"}, nullptr, (dir / "bare" / "bin" / "unmuddle-solve").c_str());
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("no word list"), std::string::npos) << none.err;
}

// "it's" and "x-ray" are counted and the empty line is not, while "Tea" is accepted in spite of
// its CRLF and capital. Two queries with a single message show that the list is read once for the
// whole batch.
TEST_F(SearchToolTest, SkippedLinesAreCountedOnceAndTheRestIsUsed)
{
    Write(dir / "work" / "words.txt", "Tea\r\nit's\neat\n\nx-ray\nate\n");
    const std::string input = "tea\neat\n";
    ToolResult r = Run({"--within", "-", "--sort", "alpha"}, &input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "ATE\nEAT\nTEA\n\nATE\nEAT\nTEA\n\n");
    EXPECT_EQ(r.err, "unmuddle-solve: skipped 2 lines of words.txt that are not words\n");
}

// Each list holds one word that names its place, so the answer tells which file was read.
TEST_F(SearchToolTest, FindsTheListInDirThenHereThenBesideTheProgram)
{
    // A prefix of its own, laid out as an install and the build tree are.
    fs::create_directories(dir / "prefix" / "bin");
    fs::create_directories(dir / "prefix" / "share" / "unmuddle");
    fs::create_directory(dir / "dir");
    fs::copy_file(SOLVE_PATH, dir / "prefix" / "bin" / "unmuddle-solve");
    Write(dir / "prefix" / "share" / "unmuddle" / "words.txt", "installed\n");
    Write(dir / "dir" / "words.txt", "dir\n");
    Write(dir / "work" / "words.txt", "here\n");
    Write(dir / "other.txt", "other\n");
    std::string tool = (dir / "prefix" / "bin" / "unmuddle-solve").string();

    struct Case {
        std::vector<std::string> args;
        std::string found;
    };
    // From the strongest claim to the weakest: --list wins over a --dir that also has a list,
    // --dir wins over the current folder, and with neither the current folder's list is used.
    const std::vector<Case> cases = {
        {{"--list", (dir / "other.txt").string(), "--dir", (dir / "dir").string()}, "OTHER\n"},
        {{"--dir", (dir / "dir").string()}, "DIR\n"},
        {{}, "HERE\n"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = c.args;
        // These letters can spell all four words, so reading the wrong list shows up as the wrong
        // word and not as an empty answer.
        args.insert(args.end(), {"--within", "derehinstalledotr"});
        ToolResult r = Run(args, nullptr, tool.c_str());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.found);
    }
    fs::remove(dir / "work" / "words.txt");
    ToolResult installed = Run({"--within", "installed"}, nullptr, tool.c_str());
    EXPECT_EQ(installed.out, "INSTALLED\n") << installed.err;
    // prefix has no words.txt directly in it, since that lies in share/unmuddle. A --dir without a
    // list is therefore passed over, and the search goes on to the installed one.
    ToolResult emptyDir =
        Run({"--dir", (dir / "prefix").string(), "--within", "installed"}, nullptr, tool.c_str());
    EXPECT_EQ(emptyDir.out, "INSTALLED\n") << emptyDir.err;
}

TEST_F(SearchToolTest, UsesTheIndexBesideItsListOnlyWhileItIsThatListsIndex)
{
    // Found by itself or named, words.txt is read through words.index, and
    // any NAME.txt through NAME.index.
    const std::vector<std::string> query = {"--sort", "alpha", "--within", "ten"};
    std::vector<std::vector<std::string>> reads;
    // Both written first, so that the second index waits out no grain.
    Write(dir / "work" / "words.txt", "net\nten\n");
    Write(dir / "work" / "big.txt", "net\nten\n");
    for (const char *name : {"words", "big"}) {
        std::string text = std::string(name) + ".txt", index = std::string(name) + ".index";
        ToolResult made = Run({"--index", index, text}, nullptr, MKDICT_PATH);
        ASSERT_EQ(made.status, 0) << made.err;
        // Spell one word of the index otherwise, with the same letters, so
        // that its answers tell it from the text's.
        std::ifstream in(dir / "work" / index, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t at = bytes.rfind("netten");
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, 3, "ent");
        Write(dir / "work" / index, bytes);
        reads.push_back({"--list", text});
        reads.push_back({"--list", (dir / "work" / text).string()});
    }
    reads.push_back({});
    for (std::vector<std::string> args : reads) {
        args.insert(args.end(), query.begin(), query.end());
        ToolResult r = Run(args);
        EXPECT_EQ(r.out, "ENT\nTEN\n") << args[0] << " " << args[1];
        EXPECT_EQ(r.err, "");
    }
    // Another list's index is not this one's, whatever its name.
    fs::copy_file(dir / "work" / "big.txt", dir / "work" / "other.txt");
    fs::copy_file(dir / "work" / "big.index", dir / "work" / "other.index");
    EXPECT_EQ(Run({"--list", "other.txt", "--sort", "alpha", "--within", "ten"}).out, "NET\nTEN\n");

    // A copy that keeps the times, and the same bytes written again with the
    // old modification time put back: neither is the file the index was
    // made from any longer.
    fs::create_directory(dir / "copy");
    ASSERT_EQ(system(("cp -p " + (dir / "work" / "words.txt").string() + " " +
                      (dir / "work" / "words.index").string() + " " + (dir / "copy").string())
                         .c_str()),
              0);
    ToolResult copied =
        Run({"--dir", (dir / "copy").string(), "--sort", "alpha", "--within", "ten"});
    EXPECT_EQ(copied.out, "NET\nTEN\n") << copied.err;
    struct stat before;
    ASSERT_EQ(stat((dir / "work" / "words.txt").c_str(), &before), 0);
    Write(dir / "work" / "words.txt", "net\nten\n");
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / "work" / "words.txt").c_str(), times, 0), 0);
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"--list", "words.txt"}}) {
        args.insert(args.end(), query.begin(), query.end());
        ToolResult rewritten = Run(args);
        EXPECT_EQ(rewritten.out, "NET\nTEN\n") << rewritten.err;
        EXPECT_EQ(rewritten.err, "");
    }
    // A damaged index beside a named list is said, and the text read.
    Write(dir / "work" / "big.index", "UMWINDEX");
    ToolResult damaged = Run({"--list", "big.txt", "--sort", "alpha", "--within", "ten"});
    EXPECT_EQ(damaged.out, "NET\nTEN\n");
    EXPECT_NE(damaged.err.find("big.index: "), std::string::npos) << damaged.err;
    EXPECT_NE(damaged.err.find("; big.txt is read instead\n"), std::string::npos) << damaged.err;
}

// The one test that takes the four scrambled words and the final phrase through the bundled data,
// so changes to that data can alter the results expected here.
TEST_F(SearchToolTest, TheWorkedJumbleComesOutOnTheBundledList)
{
    ToolResult words = Run({"--dir", DATA_DIR, "brafic", "yorteh", "meumsu", "tocine"});
    EXPECT_EQ(words.out, "BRAFIC: FABRIC\nYORTEH: THEORY\nMEUMSU: MUSEUM\nTOCINE: NOTICE\n");
    // The twelve letters match 4 + 3 + 5, the lengths of FACE THE MUSIC. That phrase only has to
    // be among the lines, wherever the ranking puts it.
    ToolResult phrases = Run({"--dir", DATA_DIR, "--phrase", "facthemusice", "--pattern", "4 3 5"});
    EXPECT_EQ(phrases.status, 0) << phrases.err;
    std::vector<std::string> lines = Lines(phrases.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FACE THE MUSIC"), lines.end());
    // THE uses up three letters and leaves nine for a four- and a five-letter word. The output is
    // compared whole, so on the bundled list no second pair may fit.
    ToolResult one =
        Run({"--dir", DATA_DIR, "--phrase", "facthemusice", "--pattern", "4 3 5", "--with", "the"});
    EXPECT_EQ(one.out, "FACE THE MUSIC\n");
}

// What a batch gave when one of its files was changed between two queries.
struct ChangedBatch {
    int status = -1;  // or -1 when ended by a signal
    int signal = 0;
    std::string first, rest, err;  // the first query's answers, the rest of the output
};

// Runs a batch in dir/work: feeds it the first query, waits for its answers
// (to their empty line) on the pipe, calls change(), then feeds the second.
template <typename Change>
ChangedBatch RunChangedBatch(const fs::path &dir, const char *tool, std::vector<std::string> args,
                             const std::string &first, const std::string &second, Change change)
{
    signal(SIGPIPE, SIG_IGN);  // a child that died shows as a failed write
    int in[2], out[2];
    ChangedBatch r;
    if (pipe(in) != 0 || pipe(out) != 0)
        return r;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(open((dir / ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        close(in[1]);
        close(out[0]);
        if (chdir((dir / "work").c_str()) != 0)
            _exit(126);
        ExecTool(tool, args);
    }
    close(in[0]);
    close(out[1]);
    std::string line = first + "\n";
    ssize_t sent = write(in[1], line.data(), line.size());
    char buffer[4096];
    std::string *into = &r.first;
    auto answered = [&] {
        return r.first == "\n" ||
               (r.first.size() >= 2 && r.first.compare(r.first.size() - 2, 2, "\n\n") == 0);
    };
    for (ssize_t n; !answered() && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        into->append(buffer, (size_t)n);
    change();
    line = second + "\n";
    sent = write(in[1], line.data(), line.size());
    (void)sent;
    close(in[1]);
    into = &r.rest;
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        into->append(buffer, (size_t)n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    r.err = ReadAll(dir / ".err");
    return r;
}

// The answers of a batch query --within LETTERS --sort alpha on `list`.
std::string WithinAnswers(const std::string &list, const std::string &letters)
{
    std::string out;
    for (const std::string &word : ReferenceWithin(ReferenceWords(list), letters, 1))
        out += word + "\n";
    return out + "\n";
}

TEST_F(SearchToolTest, ABatchReadsAListChangedBetweenQueriesAnewOrSaysItChanged)
{
    // Two pages and more, with a word in the last only: a file cut short
    // loses whole pages under the old mapping, and that word.
    std::string big = LIST;
    for (int k = 0; k < 1200; k++)
        big += "qqqq\n";
    big += "tent\n";
    const std::string other = "tan\nnet\ntent\nteat\n";
    const fs::path work = dir / "work";
    auto sh = [](const std::string &command) { ASSERT_EQ(system(command.c_str()), 0) << command; };
    struct Case {
        const char *what;
        bool index;  // words.index made beside words.txt first
        std::function<void()> change;
        std::string now;     // the list the second query must read
        bool named = false;  // given as --list words.txt
    };
    const Case cases[] = {
        {"the index truncated", true, [&] { fs::resize_file(work / "words.index", 0); }, big},
        {"the list overwritten by cp", false,
         [&] { sh("cp " + (dir / "other.txt").string() + " " + (work / "words.txt").string()); },
         other},
        {"the list overwritten by cp, its index beside", true,
         [&] { sh("cp " + (dir / "other.txt").string() + " " + (work / "words.txt").string()); },
         other},
        {"the list named and overwritten by cp, its index beside", true,
         [&] { sh("cp " + (dir / "other.txt").string() + " " + (work / "words.txt").string()); },
         other, true},
        {"another list renamed over it", false,
         [&] { fs::rename(dir / "other.txt", work / "words.txt"); }, other},
        {"the list truncated", false, [&] { fs::resize_file(work / "words.txt", strlen(LIST)); },
         LIST},
    };
    for (const Case &c : cases) {
        Write(work / "words.txt", big);
        Write(dir / "other.txt", other);
        fs::remove(work / "words.index");
        std::string index;
        if (c.index) {
            ToolResult made = Run({"--index", "words.index", "words.txt"}, nullptr, MKDICT_PATH);
            ASSERT_EQ(made.status, 0) << made.err;
            // One word spelled otherwise, with the same letters, so that the
            // index's answers tell it from the text's.
            std::ifstream in(work / "words.index", std::ios::binary);
            index.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            size_t at = index.find("nettentent");  // net, ten, tent: one set of letters
            ASSERT_NE(at, std::string::npos);
            index.replace(at + 6, 4, "nett");
            Write(work / "words.index", index);
        }
        std::vector<std::string> args = {"--within", "-", "--sort", "alpha"};
        if (c.named)
            args.insert(args.begin(), {"--list", "words.txt"});
        ChangedBatch r = RunChangedBatch(dir, SOLVE_PATH, args, "tenant", "tenant", c.change);
        EXPECT_EQ(r.signal, 0) << c.what << ": ended by signal " << strsignal(r.signal);
        std::string before = WithinAnswers(big, "tenant");
        if (c.index)
            before.replace(before.find("TENT"), 4, "NETT");
        EXPECT_EQ(Upper(r.first), before) << c.what;
        if (r.status == 1) {
            EXPECT_NE(r.err.find(" changed while it was being read\n"), std::string::npos)
                << c.what << ": " << r.err;
        } else {
            EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
            EXPECT_EQ(Upper(r.rest), WithinAnswers(c.now, "tenant")) << c.what;
        }
    }
}

TEST_F(SearchToolTest, AMappedFileCutShortUnderASearchEndsItWithAMessageNamingIt)
{
    // The ranking's weights, beside a copy of the program, are read at each
    // ranked query and never looked at anew: cut short between two queries,
    // their pages are gone under the second.
    fs::create_directories(dir / "prefix" / "bin");
    fs::create_directories(dir / "prefix" / "share" / "unmuddle");
    fs::copy_file(SOLVE_PATH, dir / "prefix" / "bin" / "unmuddle-solve");
    size_t lines = Lines(LIST).size();
    fs::path weights = dir / "prefix" / "share" / "unmuddle" / "words.weights";
    Write(weights, WeightsFile(LIST, strlen(LIST), std::vector<uint16_t>(lines, 40)));
    std::string tool = (dir / "prefix" / "bin" / "unmuddle-solve").string();
    ChangedBatch r = RunChangedBatch(dir, tool.c_str(), {"--within", "-"}, "tenant", "tenant",
                                     [&] { fs::resize_file(weights, 0); });
    EXPECT_EQ(r.signal, 0) << "ended by signal " << strsignal(r.signal);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Sorted(Lines(r.first)), Sorted(Lines(WithinAnswers(LIST, "tenant"))));
    EXPECT_EQ(r.rest, "");
    EXPECT_EQ(r.err, "unmuddle-solve: " + (dir / "prefix" / "bin").string() +
                         "/../share/unmuddle/words.weights changed while it was being read\n");
}

// A list that makes a great many phrases: every letter, and every pair of
// letters as a word.
std::string PairsList()
{
    // 26 single letters and 26 times 26 pairs make 702 words. Any query can be split into these in
    // a vast number of ways, so a search on them has far more to write than a pipe holds.
    std::string text;
    for (char a = 'a'; a <= 'z'; a++) {
        text += std::string(1, a) + "\n";
        for (char b = 'a'; b <= 'z'; b++)
            text += std::string(1, a) + b + "\n";
    }
    return text;
}

// Forks by hand because the parent must close the reading end while the child is still writing.
TEST_F(SearchToolTest, AClosedPipeEndsTheSearchQuietly)
{
    Write(dir / "work" / "words.txt", PairsList());
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        // The child must give up its copy of the reading end: while any process holds one, the
        // pipe still has a reader and writing to it would not fail.
        close(out[0]);
        close(out[1]);
        int err = open((dir / ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        if (chdir((dir / "work").c_str()) != 0)
            _exit(126);
        // execl returns only when it fails. 126 and 127 lie outside the tool's own statuses 0 to
        // 3, so a setup that failed cannot pass for a result, and _exit keeps the child from
        // running the test program's exit handlers.
        execl(SOLVE_PATH, SOLVE_PATH, "--phrase", "abcdefghijklmnop", "--words", "16", "--sort",
              "alpha", (char *)nullptr);
        _exit(127);
    }
    // With the parent's copy of the writing end gone, the read below ends instead of waiting
    // forever if the child dies without output.
    close(out[1]);
    char some[100];
    // Waits for the first bytes, so the pipe is closed under a search that has already begun to
    // write.
    ASSERT_GT(read(out[0], some, sizeof some), 0);
    close(out[0]);  // as `| head` does
    int status = 0;
    waitpid(pid, &status, 0);
    // The default action of SIGPIPE would end the child by a signal. The tool must instead notice
    // the closed pipe and exit with 0, as the next check asks.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll(dir / ".err"), "");
}

TEST_F(SearchToolTest, ShowsProgressOnATerminalOnlyWhileALongSearchRuns)
{
    // Standard error is a terminal; the output pipe is left unread for over
    // a second, which holds the search up as a slow reader would.
    Write(dir / "work" / "words.txt", PairsList());
    int master, slave;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        // Only standard error is the terminal; the answers go to the pipe, so the two can be read
        // apart.
        dup2(slave, 2);
        close(out[0]);
        close(out[1]);
        close(master);
        close(slave);
        if (chdir((dir / "work").c_str()) != 0)
            _exit(126);
        // A line has 16 letters, at least seven spaces and an LF, 24 bytes or more, so 200000
        // lines come to over 4 MB. That is far beyond a pipe's usual capacity, and the child
        // blocks until the parent reads.
        execl(SOLVE_PATH, SOLVE_PATH, "--phrase", "abcdefghijklmnop", "--words", "16", "--limit",
              "200000", "--sort", "alpha", (char *)nullptr);
        _exit(127);
    }
    // The parent gives up its copies of the child's ends. Otherwise the read loop below would
    // never see the end of the output, and the terminal would still count as open.
    close(out[1]);
    close(slave);
    sleep(2);
    size_t lines = 0;
    char buffer[65536];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        lines += (size_t)std::count(buffer, buffer + n, '\n');
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(lines, 200000u);

    std::string err;
    pollfd ready = {master, POLLIN, 0};
    // The child has ended, so what is waiting in the terminal is all there will be. The loop ends
    // when nothing arrives within 100 ms or when read fails, as it does on Linux once the other
    // end is closed.
    while (poll(&ready, 1, 100) > 0) {
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        err.append(buffer, (size_t)n);
    }
    close(master);
    EXPECT_NE(err.find(" lines so far"), std::string::npos) << err;
    // The line is cleared at the end, so the terminal is left as it was.
    EXPECT_EQ(err.back(), '\r') << err;
}

}  // namespace

TEST_F(SearchToolTest, SolvesAWholeJumbleInOneCall)
{
    // TCA has two answers whose circled letters differ (A, C), as has ODG
    // (D, G): only ACT and DOG give a word of the pattern.
    Write(dir / "work" / "words.txt", "act\ncat\ndog\ngod\nad\nit\n");
    const std::string thirteen = "abcdefghijklm:OOOOOOOOOOOOO";  // five: 65 circled
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;  // err: a fragment, or "" for none at all
    };
    const Case cases[] = {
        // The choices that fit nothing are not said when one fits.
        {{"--pattern", "__", "--jumble", "tca:O..", "odg:o.."},
         0,
         "TCA: ACT CAT\nODG: DOG GOD\n\nAD (ACT DOG)\n",
         ""},
        {{"--pattern", "2", "--jumble", "tca:..O", "odg:O.."},
         1,
         "TCA: ACT CAT\nODG: DOG GOD\n\n",
         "unmuddle-solve: none of the 2 sets of circled letters fits a phrase of the pattern\n"},
        {{"--pattern", "2", "--jumble", "tca:..O", "odg:.O."},
         1,
         "TCA: ACT CAT\nODG: DOG GOD\n\n",
         "unmuddle-solve: the circled letters, TO, fit no phrase of the pattern\n"},
        {{"--pattern", "2", "--jumble", "tca:O.", "odg:O.."},
         2,
         "",
         "the mask of TCA has 2 boxes, but the word has 3 letters"},
        {{"--pattern", "3", "--jumble", "tca:O..", "odg:O.."},
         2,
         "",
         "the masks circle 2 letters, but the pattern has 3"},
        {{"--pattern", "2", "--jumble", "xyz:O..", "odg:O.."},
         1,
         "XYZ:\nODG: DOG GOD\n\n",
         "word 1, XYZ, has no answer"},
        {{"--jumble", "tca:O.."}, 2, "", "--jumble needs --pattern"},
        {{"--pattern", "60 5", "--jumble", thirteen, thirteen, thirteen, thirteen, thirteen},
         2,
         "",
         "unmuddle-solve: --jumble's circled letters: more than 64 letters and blanks\n"},
    };
    for (const Case &c : cases) {
        ToolResult r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args.back();
        if (c.err.empty())
            EXPECT_EQ(r.err, "") << c.args.back();
        else
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // One answer to each word: no choices shown.
    Write(dir / "work" / "words.txt", "act\ndog\nad\n");
    ToolResult single = Run({"--pattern", "2", "--jumble", "tca:O..", "odg:O.."});
    EXPECT_EQ(single.out, "TCA: ACT\nODG: DOG\n\nAD\n");
}

TEST_F(SearchToolTest, AJumblesFinalsNameOnlyTheAnswersThatChange)
{
    // ACT and CAT circle A and C alike, and NET and TEN give N or T: the
    // first line names every answer of a word with several that gives its
    // letters, the others only what differs from it; IT, alone, is not named.
    Write(dir / "work" / "words.txt", "act\ncat\nnet\nten\ncan\nit\ni\n");
    ToolResult r = Run({"--pattern", "3 1", "--jumble", "tca:OO.", "ti:O.", "nte:O.."});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "TCA: ACT CAT\nTI: IT\nNTE: NET TEN\n\n"
                     "CAN I (ACT/CAT NET)\nACT I (TEN)\nCAT I (TEN)\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(SearchToolTest, ATimeLimitEndsAJumbleWithTheBestFinalsSoFar)
{
    // Sixteen letters in two-letter words, every pair a word: hundreds of
    // millions of finals.
    Write(dir / "work" / "words.txt", PairsList());
    ToolResult r =
        Run({"--pattern", "2 2 2 2 2 2 2 2", "--limit", "3", "--time-limit", "0.3", "--jumble",
             "ab:OO", "cd:OO", "ef:OO", "gh:OO", "ij:OO", "kl:OO", "mn:OO", "op:OO"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.err, "unmuddle-solve: the time limit of 0.3 s was reached: the best of the final "
                     "answers found so far are given\n");
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 12u) << r.out;
    EXPECT_EQ(lines[0], "AB: AB BA");
    EXPECT_EQ(lines[8], "");
    // Every choice circles the same letters: the first line names them all,
    // the rest nothing more.
    EXPECT_EQ(lines[9].substr(23), " (AB/BA CD/DC EF/FE GH/HG IJ/JI KL/LK MN/NM OP/PO)");
    for (size_t k = 10; k < lines.size(); k++)
        EXPECT_EQ(lines[k].size(), 23u) << lines[k];  // eight words
}

TEST_F(SearchToolTest, ATimeLimitStopsEachDeepQueryOfABatchWithoutATerminal)
{
    // Standard error is a pipe: the limit alone has the search watched,
    // anew for each query, and a quick query between is not stopped.
    const std::string deep = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzaeiouaeiouet";
    const std::string input = deep + "\ntenants\n" + deep + "\n";
    ToolResult r = Run({"--list", DATA_DIR "/words.txt", "--phrase", "-", "--words", "6", "--limit",
                        "5", "--time-limit", "0.3"},
                       &input);
    // Status 3 stands for the whole batch although the middle query ran to its end.
    EXPECT_EQ(r.status, 3) << r.err;
    const std::string stopped = "unmuddle-solve: the time limit of 0.3 s was reached: the best of "
                                "the lines found so far are given\n";
    // Exactly two messages, one for each deep query. The text must match in full, so this also
    // shows that no progress lines are written when standard error is not a terminal.
    EXPECT_EQ(r.err, stopped + stopped);
    std::vector<std::string> lines = Lines(r.out);
    // One empty line for each of the three queries: a stopped query still closes its block.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ""), 3) << r.out;
}

TEST_F(SearchToolTest, AnAlarmSetBeforeTheStartStillEndsAWatchedSearch)
{
    // A caller's watchdog: the search's own timer must not take its place.
    const std::string deep = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzaeiouaeiouet";
    ToolResult r = RunTool(SOLVE_PATH,
                           {"--list", DATA_DIR "/words.txt", "--phrase", deep, "--words", "6",
                            "--limit", "5", "--time-limit", "30"},
                           dir, [] {
                               // A pending alarm outlives exec, so it goes off in the tool after
                               // one second, well before the tool's own limit of 30.
                               alarm(1);
                               return true;
                           });
    // The alarm's signal must end the tool by its default action; -1 is what such a run reports in
    // place of an exit status.
    EXPECT_EQ(r.status, -1) << "not ended by the alarm: " << r.err;
}

TEST_F(SearchToolTest, ATimeLimitEndsADeepSearchWithItsProgressShownToTheTerminalsWidth)
{
    // 64 letters, up to 6 words, on the bundled list: a search of hours.
    // Standard error and output are a terminal 50 columns wide.
    const std::string letters = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzaeiouaeiouet";
    int master;
    struct winsize size = {24, 50, 0, 0};
    // forkpty makes the new terminal the child's standard input, output and error at once, so the
    // answers, progress and messages all arrive through master in the order written.
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(SOLVE_PATH, SOLVE_PATH, "--phrase", letters.c_str(), "--words", "6", "--limit", "5",
              "--time-limit", "2", (char *)nullptr);
        _exit(127);
    }
    std::string seen;
    char buffer[4096];
    for (;;) {
        pollfd ready = {master, POLLIN, 0};
        // Thirty seconds of silence, against a limit of two, are taken as a hang, and the loop
        // gives up.
        if (poll(&ready, 1, 30000) <= 0)
            break;
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, (size_t)n);
    }
    // Closing master hangs up the child's terminal, so a child that is still running gets SIGHUP
    // and waitpid does not wait for a search of hours.
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << seen;

    // Between carriage returns: progress lines, none of 50 columns or more,
    // then a blank that clears them, then the limit's message.
    EXPECT_NE(seen.find("lines so far"), std::string::npos) << seen;
    size_t message = seen.find("unmuddle-solve: the time limit of 2 s was reached");
    ASSERT_NE(message, std::string::npos) << seen;
    std::string progress = seen.substr(0, message);
    // The distance from one carriage return to the next is the width of what was written between
    // them. A progress line of 50 columns would fill the row and could wrap, and a carriage return
    // goes back to the start of the last row only.
    size_t at = 0, widest = 0;
    for (size_t cr; (cr = progress.find('\r', at)) != std::string::npos; at = cr + 1)
        widest = std::max(widest, cr - at);
    EXPECT_LT(widest, 50u) << progress;
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.back(), '\r');
    // The text ends with a carriage return, so the search for the one before it starts at size -
    // 2. In "\rabc\r   \r" that finds index 4, and lastStart is 5. The first character there that
    // is not a space is at 8, which is size - 1, so the last stretch is all spaces.
    size_t lastStart = progress.rfind('\r', progress.size() - 2) + 1;
    EXPECT_EQ(progress.find_first_not_of(' ', lastStart), progress.size() - 1)
        << "the last thing before the message is not a cleared line: " << progress;
}

namespace {

// Reads the terminal's master side until `until` has come (or, with null,
// to the end), giving up after 30 quiet seconds.
void ReadTerminal(int master, std::string *seen, const char *until = nullptr)
{
    char buffer[65536];
    while (until == nullptr || seen->find(until) == std::string::npos) {
        pollfd ready = {master, POLLIN, 0};
        if (poll(&ready, 1, 30000) <= 0)
            break;
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen->append(buffer, (size_t)n);
    }
}

}  // namespace

TEST_F(SearchToolTest, AnEndingSignalClearsTheProgressLineAndEndsWithItsOwnStatus)
{
    const std::string letters = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzaeiouaeiouet";
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        int master;
        pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            struct rlimit none = {0, 0};
            setrlimit(RLIMIT_CORE, &none);  // SIGQUIT's core is not wanted
            execl(SOLVE_PATH, SOLVE_PATH, "--list", DATA_DIR "/words.txt", "--phrase",
                  letters.c_str(), "--words", "6", "--limit", "5", (char *)nullptr);
            _exit(127);
        }
        std::string seen;
        ReadTerminal(master, &seen, "lines so far");
        kill(pid, signal);
        ReadTerminal(master, &seen);
        close(master);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signal) << ": " << seen;
        EXPECT_EQ(WTERMSIG(status), signal) << strsignal(signal);
        // The last thing written is a blank between carriage returns.
        size_t end = seen.find_last_not_of(' ', seen.size() - 2);
        ASSERT_NE(seen.find("lines so far"), std::string::npos)
            << strsignal(signal) << ": " << seen;
        EXPECT_TRUE(seen.back() == '\r' && end < seen.size() - 2 && seen[end] == '\r')
            << strsignal(signal) << ": the line is left: " << seen.substr(seen.rfind('\r', end));
    }
}

TEST_F(SearchToolTest, NoProgressLineLandsAmongAnswersOnTheSameTerminal)
{
    // Answers to the terminal, held up for two seconds by a reader that
    // does not read: ticks come while they are being written.
    Write(dir / "work" / "words.txt", PairsList());
    int master;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir((dir / "work").c_str()) != 0)
            _exit(126);
        execl(SOLVE_PATH, SOLVE_PATH, "--phrase", "abcdefghijklmnop", "--words", "16", "--limit",
              "200000", "--sort", "alpha", (char *)nullptr);
        _exit(127);
    }
    sleep(2);
    std::string seen;
    ReadTerminal(master, &seen);
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> lines = Lines(seen);
    EXPECT_EQ(lines.size(), 200000u);
    // Progress may start a line and be cleared there, never share it.
    for (const std::string &line : lines) {
        if (line.find("so far") == std::string::npos)
            continue;
        size_t at = 0;
        for (size_t cr; at <= line.size(); at = cr + 1) {
            cr = std::min(line.find('\r', at), line.size());
            std::string piece = line.substr(at, cr - at);
            bool answer = piece.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos;
            ASSERT_FALSE(answer && (at == 0 || piece.find("so far") != std::string::npos))
                << "progress among answers: " << line;
        }
    }
}
