// Tests of unmuddle-mkdict, run as a child process on word lists written
// into a fresh temporary folder.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "search/search_reference.h"
#include "search/word_index.h"
#include "search/word_list.h"
#include "test_dictionary.h"
#include "tools/tool_test.h"

namespace fs = std::filesystem;

namespace {

using Result = ToolResult;

// Binary mode lets carriage returns, zero bytes and bytes above 0x7F reach the disk just as the
// test spells them. The temporary stream closes at the end of the statement, so the file is
// complete before a tool is started on it. An existing file is replaced, which tests use to damage
// or reset one.
void WriteAll(const fs::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class MkdictTest : public ::testing::Test {
protected:
    // Runs the tool with args, stdin from input; fileSizeLimit > 0 caps what it may write.
    Result Run(std::vector<std::string> args, const std::string &input = "", long fileSizeLimit = 0)
    {
        WriteAll(dir / ".in", input);
        Result r = RunTool(MKDICT_PATH, std::move(args), dir, [&] {
            dup2(open((dir / ".in").c_str(), O_RDONLY), 0);
            alarm(120);  // a guard, not a timing: a run that would wait for good fails
            if (fileSizeLimit > 0) {
                signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
                rlimit limit = {(rlim_t)fileSizeLimit, (rlim_t)fileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            return true;
        });
        fs::remove(dir / ".in");
        return r;
    }

    std::string Path(const std::string &name) const { return (dir / name).string(); }

    // Runs the test build of the tool with its Nth rename made to fail.
    Result RunFailingRename(std::vector<std::string> args, int n)
    {
        return RunTool(MKDICT_SEAMS_PATH, std::move(args), dir, [&] {
            setenv("MKDICT_FAIL_RENAME", std::to_string(n).c_str(), 1);
            return true;
        });
    }

    // Starts the test build of the tool with args, sends it sig where it
    // pauses (MKDICT_PAUSE), and hands back its wait status; -1 if it ended
    // before its pause.
    int SignalAtThePause(std::vector<std::string> args, int sig)
    {
        std::string fifo = Path("pause");
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        pid_t pid = fork();
        if (pid == 0) {
            setenv("MKDICT_PAUSE", fifo.c_str(), 1);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            ExecTool(MKDICT_SEAMS_PATH, args);
        }
        // The open returns once the tool waits at its pause. The alarm is a
        // guard, not a timing: should the tool end before it, the open would
        // wait for good.
        struct sigaction wake = {}, before;
        wake.sa_handler = [](int) {};
        sigaction(SIGALRM, &wake, &before);
        alarm(120);
        int fd = open(fifo.c_str(), O_WRONLY);
        alarm(0);
        sigaction(SIGALRM, &before, nullptr);
        if (fd >= 0) {
            kill(pid, sig);
            close(fd);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        fs::remove(fifo);
        return fd >= 0 ? status : -1;
    }

    // A directory iterator gives names in no set order, so they are sorted to be compared with a
    // list written in order. Names that begin with a dot are included, so a hidden leftover would
    // show up too.
    std::vector<std::string> FilesInDir() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder_{TempFolder::Aside};
    fs::path dir = folder_.path();
};

// Builds the four bytes of a word count by shifting, lowest byte first, so the result does not
// depend on the host's byte order: Count(3) is 03 00 00 00. The casts are needed because a braced
// list refuses narrowing conversions.
std::string Count(uint32_t n)
{
    return std::string{(char)n, (char)(n >> 8), (char)(n >> 16), (char)(n >> 24)};
}

// Pads a word with zeros to the nine bytes of a record: "CAT" gets six, and an eight-letter word
// still gets one. The word must not be longer than nine bytes, or the unsigned subtraction wraps
// round to a huge length.
std::string Record(const std::string &word)
{
    return word + std::string(9 - word.size(), '\0');
}

// Of the ten lines one is blank, which leaves the 9 words read. "c4t" is not alphabetic, "ab" is
// too short and "cat" repeats "Cat", so six are written: three of 3 letters, none of 4, one of 5
// and two of 6.
TEST_F(MkdictTest, WritesSortedUniqueRecordsWithHeaderOnlyInSixLetterFile)
{
    WriteAll(dir / "list.txt", "dog\r\nCat\nact\ncat\n\nlisten\nab\nc4t\nsilent\nwords\n");
    Result r = Run({"-o", dir.string(), Path("list.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");

    EXPECT_EQ(ReadAll(dir / "3dct.idx"), Count(3) + Record("ACT") + Record("CAT") + Record("DOG"));
    EXPECT_EQ(ReadAll(dir / "4dct.idx"), Count(0));
    EXPECT_EQ(ReadAll(dir / "5dct.idx"), Count(1) + Record("WORDS"));
    std::string six = ReadAll(dir / "6dct.idx");
    // The six-letter file is a 50-byte header, a 4-byte count and two 9-byte records, 72 bytes in
    // all. This is an ASSERT because the substr(50) below throws on a file shorter than its
    // header.
    ASSERT_EQ(six.size(), 50u + 4 + 2 * 9);
    std::string header = six.substr(0, 50);
    EXPECT_EQ(header.substr(0, header.find('\0')), "Un-Muddle dictionary: 6-letter words");
    // The title takes 36 of the 50 bytes. The search starts at the first zero and must find
    // nothing else, so the other 14 bytes are all zeros.
    EXPECT_EQ(header.find_first_not_of('\0', header.find('\0')), std::string::npos);
    EXPECT_EQ(six.substr(50), Count(2) + Record("LISTEN") + Record("SILENT"));

    EXPECT_NE(r.err.find("unmuddle-mkdict: 9 words read"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("3dct.idx: 3 words written"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("6dct.idx: 2 words written"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("skipped 1 non-alphabetic, 1 not of 3 to 6 letters, 1 duplicates"),
              std::string::npos)
        << r.err;
    // The exact listing also shows that no temporary file is left after a successful run.
    EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"3dct.idx", "4dct.idx", "5dct.idx",
                                                      "6dct.idx", "list.txt"}));
}

TEST_F(MkdictTest, ReadsCountsAfterWordsAndPassesOverAByteOrderMark)
{
    WriteAll(dir / "list.txt", "\xEF\xBB\xBF"
                               "dog\t12\ncat 7\nbat  7\nhen\t7x\nowl\t\n" +
                                   std::string(5000, 'a') + "\nfox\n");
    Result r = Run({"-o", dir.string(), "-l", "3", Path("list.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(dir / "3dct.idx"),
              Count(4) + Record("BAT") + Record("CAT") + Record("DOG") + Record("FOX"));
    EXPECT_NE(r.err.find("line 6 is longer than 4096 bytes"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("skipped 2 non-alphabetic"), std::string::npos) << r.err;
}

// The words of a list, upper-cased, as the searches' scan hands them out.
std::set<std::string> ScannedWords(const WordList &list, WordCounts *counts)
{
    bool lengthOk[WORD_LENGTH_CAP + 1];
    std::fill(lengthOk, lengthOk + WORD_LENGTH_CAP + 1, true);
    std::set<std::string> words;
    *counts = ScanWords(list, lengthOk, [&](const WordChunk &chunk) {
        for (int k = 0; k < chunk.count; k++) {
            std::string word(list.text + chunk.start[k], chunk.length[k]);
            for (char &ch : word)
                ch = (char)(ch & ~0x20);
            words.insert(word);
        }
    });
    return words;
}

TEST_F(MkdictTest, EveryReaderOfAListKeepsTheSameWords)
{
    // Awkward lines, and the word each one is ("" for none).
    const struct {
        const char *line, *word;
    } table[] = {
        {"\xEF\xBB\xBFstone", "STONE"},  // a byte-order mark
        {"listen  5", "LISTEN"},         // two spaces
        {"silent\t\t7", "SILENT"},       // two tabs
        {"tinsel 3", "TINSEL"},
        {"tones \t 9", "TONES"},
        {"enlist", "ENLIST"},
        {"\t42", ""},            // a count with no word
        {"inlets\r", "INLETS"},  // CRLF
        {"\r", ""},              // an empty line, CRLF
        {"notes  ", ""},         // trailing spaces
        {"onset\t", ""},
        {"seton 7 ", ""},
        {"sent 7x", ""},
        {"SNORE", "SNORE"},  // upper case
        {"Tenor", "TENOR"},
        {"don't", ""},  // a word with a non-letter
        {"c4t", ""},
        {"caf\xC3\xA9", ""},
        {"x y", ""},
        {" nest", ""},
        {"", ""},          // an empty line
        {"tens", "TENS"},  // no line end
    };
    std::string text;
    std::set<std::string> expected;
    long skipped = 0;
    for (const auto &row : table) {
        text += row.line + std::string(&row == std::end(table) - 1 ? "" : "\n");
        if (*row.word != '\0')
            expected.insert(row.word);
        skipped += *row.word == '\0' && strcmp(row.line, "") != 0 && strcmp(row.line, "\r") != 0;
    }
    WriteAll(dir / "list.txt", text);

    // The searches' scan of the file, and of the index made of it.
    WordList list, index;
    std::string error;
    ASSERT_TRUE(LoadWordList(Path("list.txt").c_str(), &list, &error)) << error;
    WordCounts counts;
    EXPECT_EQ(ScannedWords(list, &counts), expected);
    EXPECT_EQ(counts.skipped, skipped);
    ASSERT_TRUE(IndexFromBytes(MakeWordIndex(list, nullptr), &index, &error)) << error;
    EXPECT_EQ(ScannedWords(index, &counts), expected);
    // The searches' reference.
    std::vector<std::string> reference = ReferenceWords(text);
    EXPECT_EQ(std::set<std::string>(reference.begin(), reference.end()), expected);
    // This tool's dictionaries.
    Result r = Run({"-l", "1-8", "-o", dir.string(), Path("list.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> dumped;
    for (int length = 1; length <= 8; length++) {
        Result dump = Run({"--dump", Path(std::to_string(length) + "dct.idx")});
        ASSERT_EQ(dump.status, 0) << dump.err;
        std::istringstream words(dump.out);
        for (std::string word; std::getline(words, word);)
            dumped.insert(word);
    }
    EXPECT_EQ(dumped, expected);
    EXPECT_NE(r.err.find("skipped " + std::to_string(skipped) + " non-alphabetic"),
              std::string::npos)
        << r.err;
}

TEST_F(MkdictTest, RefusesToReplaceTheDictionariesWithEmptyOnesAndWarnsOfEachEmptyOne)
{
    WriteAll(dir / "list.txt", "cat\nlisten\n");
    ASSERT_EQ(Run({"-o", dir.string(), Path("list.txt")}).status, 0);
    // These are the files made from "cat" and "listen", so the ones for 4 and 5 letters hold no
    // words. They are kept byte for byte to show that a refused run touches none of the four.
    std::vector<std::string> before;
    for (const char *name : {"3dct.idx", "4dct.idx", "5dct.idx", "6dct.idx"})
        before.push_back(ReadAll(dir / name));
    WriteAll(dir / "empty.txt", "");
    // The length is given because a string made from a plain pointer would end at the first zero
    // byte. "ELF" stands in a literal of its own because its "E" would otherwise join the hex
    // escape before it.
    WriteAll(dir / "binary.txt", std::string("\x7F"
                                             "ELF\0\x01\x02\n\xff\xfe\n",
                                             12));
    for (const char *list : {"empty.txt", "binary.txt"}) {
        Result r = Run({"-o", dir.string(), Path(list)});
        EXPECT_EQ(r.status, 1) << list;
        EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
        // k steps through the saved contents, so this loop must name the files in the same order
        // as the loop that filled them.
        int k = 0;
        for (const char *name : {"3dct.idx", "4dct.idx", "5dct.idx", "6dct.idx"})
            EXPECT_EQ(ReadAll(dir / name), before[k++]) << name << " after " << list;
    }
    Result r = Run({"-o", dir.string(), Path("list.txt")});
    EXPECT_NE(r.err.find("no word of 4 letters: 4dct.idx will be empty"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("3dct.idx will be empty"), std::string::npos) << r.err;
}

// "tin" comes from both the file and standard input, named by "-", and must be stored once. With a
// single length asked for, no file for another length may appear.
TEST_F(MkdictTest, MergesListsAndStandardInput)
{
    WriteAll(dir / "a.txt", "tin\n");
    Result r = Run({"--lengths", "3", "-o", dir.string(), Path("a.txt"), "-"}, "nit\ntin\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(dir / "3dct.idx"), Count(2) + Record("NIT") + Record("TIN"));
    EXPECT_FALSE(fs::exists(dir / "4dct.idx"));
}

// "absolute" has 8 letters, the most a record holds with a closing zero; "absolutes" with 9 and
// the 20-letter word are the two rejected. The six-letter file gets no word, yet still has its
// header and a count, 54 bytes.
TEST_F(MkdictTest, BuildsLengthsUpToEightAndRejectsLongerWords)
{
    WriteAll(dir / "list.txt", "a\nabsolute\nabsolutes\nsupercalifragilistic\n");
    Result r = Run({"--lengths=1-8", "-o", dir.string(), Path("list.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(dir / "1dct.idx"), Count(1) + Record("A"));
    EXPECT_EQ(ReadAll(dir / "8dct.idx"), Count(1) + Record("ABSOLUTE"));
    EXPECT_EQ(ReadAll(dir / "6dct.idx").size(), 50u + 4);
    EXPECT_NE(r.err.find("2 not of 1 to 8 letters"), std::string::npos) << r.err;
}

// CAT and silent from the file and Dog from standard input make the 3 excluded. "cats" and "scat"
// contain "cat", and "class" contains "ass", but they stay because whole words are compared.
// Exclusions that match nothing, such as "zebra", are not counted.
TEST_F(MkdictTest, ExcludeListsLeaveOutWholeWordsInAnyCase)
{
    WriteAll(dir / "list.txt", "cat\nact\ncats\nscat\ndog\nlisten\nsilent\nclass\n");
    WriteAll(dir / "out1.txt", "CAT\r\nsilent\nzebra\nc4t\n\nass\n");
    // Both rows ask for the same thing, so that the short option, the long one and the form with
    // "=" are each tried, and repeated exclude options are seen to add up.
    const std::vector<std::vector<std::string>> cases = {
        {"--exclude", Path("out1.txt"), "-x", "-", "-o", dir.string(), Path("list.txt")},
        {"--exclude=" + Path("out1.txt"), "--exclude", "-", "-o", dir.string(), Path("list.txt")},
    };
    for (const auto &args : cases) {
        Result r = Run(args, "Dog\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadAll(dir / "3dct.idx"), Count(1) + Record("ACT"));
        EXPECT_EQ(ReadAll(dir / "4dct.idx"), Count(2) + Record("CATS") + Record("SCAT"));
        EXPECT_EQ(ReadAll(dir / "5dct.idx"), Count(1) + Record("CLASS"));
        EXPECT_EQ(ReadAll(dir / "6dct.idx").substr(50), Count(1) + Record("LISTEN"));
        EXPECT_NE(r.err.find("0 duplicates, 3 excluded"), std::string::npos) << r.err;
    }
}

// A six-letter file is used so that the dump has to step over the header. The words come back in
// stored, sorted order, not in the order of the list.
TEST_F(MkdictTest, DumpPrintsTheWordsBack)
{
    WriteAll(dir / "list.txt", "silent\nlisten\ntinsel\n");
    ASSERT_EQ(Run({"-o", dir.string(), Path("list.txt")}).status, 0);
    Result r = Run({"--dump", Path("6dct.idx")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "LISTEN\nSILENT\nTINSEL\n");
}

// The first record ends at its first zero. The second fills all nine bytes without one, so reading
// must stop at the record's end. Backslash is escaped as well, which keeps a real one distinct
// from an escape, and the ESC byte must not come out raw, since ESC [2J clears a terminal.
TEST_F(MkdictTest, DumpEscapesBytesOfDamagedRecords)
{
    WriteAll(dir / "3dct.idx",
             Count(2) + std::string("C\x01T\0\0\0\0\0\0", 9) + std::string("\xff\\ \x1b[2JXY", 9));
    Result r = Run({"--dump", Path("3dct.idx")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "C\\x01T\n\\xFF\\x5C\\x20\\x1B[2JXY\n");
}

// The count promises three records, but one whole record and two bytes follow. The whole one is
// still printed, while the exit status and message tell of the loss.
TEST_F(MkdictTest, DumpReportsAFileShorterThanItsCount)
{
    WriteAll(dir / "3dct.idx", Count(3) + Record("CAT") + "DO");
    Result r = Run({"--dump", Path("3dct.idx")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "CAT\n");
    EXPECT_NE(r.err.find("ends after 1 of its 3 records"), std::string::npos) << r.err;
}

TEST_F(MkdictTest, DumpReportsADamagedFileAndPrintsNothing)
{
    struct Case {
        std::string name, bytes, says;
    };
    // The file's name matters here: in 6dct.idx the count comes after the 50-byte header, so 51
    // bytes hold just one byte of it. Four FF bytes read as a signed number are -1, and the sound
    // record behind them must not be printed.
    const std::vector<Case> cases = {
        {"3dct.idx", "", "too short to hold its word count"},
        {"3dct.idx", "\x01\x00\x00", "too short to hold its word count"},
        {"6dct.idx", std::string(50, '\0') + "\x01", "too short to hold its word count"},
        {"3dct.idx", Count(0xFFFFFFFFu) + Record("CAT"), "damaged: its word count is -1"},
    };
    for (const Case &c : cases) {
        WriteAll(dir / c.name, c.bytes);
        Result r = Run({"--dump", Path(c.name)});
        EXPECT_EQ(r.status, 1) << c.name << " of " << c.bytes.size() << " bytes";
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    WriteAll(dir / "3dct.idx", Count(0));  // a count of 0 is a true empty dictionary
    EXPECT_EQ(Run({"--dump", Path("3dct.idx")}).status, 0);
}

// A missing file and a folder are each tried both as a word list and as an exclusion list. The
// good list beside them must not lead to partial output, so the folder still holds list.txt alone.
TEST_F(MkdictTest, UnreadableInputFailsAndWritesNothing)
{
    WriteAll(dir / "list.txt", "cat\n");
    for (const std::string &bad : {Path("missing.txt"), dir.string()}) {
        for (const auto &args :
             {std::vector<std::string>{"-o", dir.string(), Path("list.txt"), bad},
              std::vector<std::string>{"-x", bad, "-o", dir.string(), Path("list.txt")}}) {
            Result r = Run(args);
            EXPECT_EQ(r.status, 1) << args[0] << " " << bad;
            EXPECT_NE(r.err.find("unmuddle-mkdict: cannot read " + bad), std::string::npos)
                << r.err;
            EXPECT_EQ(FilesInDir(), std::vector<std::string>{"list.txt"});
        }
    }
    Result r = Run({"--dump", Path("missing.idx")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
}

TEST_F(MkdictTest, UnwritableOutputFailsAndLeavesNoFile)
{
    WriteAll(dir / "list.txt", "cat\n");
    Result r = Run({"-o", Path("no/such/folder"), Path("list.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("unmuddle-mkdict: cannot make the folder " + Path("no/such/folder") +
                         ": No such file or directory"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"list.txt"});
}

// The read-me's `unmuddle-mkdict -o mydicts mywords.txt`, with no mydicts yet.
TEST_F(MkdictTest, AnOutputFolderThatDoesNotExistIsMadeWithTheSet)
{
    WriteAll(dir / "list.txt", "cat\ndogs\n");
    for (const std::string &name : {std::string("mydicts"), std::string("trailing/")}) {
        Result r = Run({"-o", Path(name), Path("list.txt")});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("unmuddle-mkdict: made the folder " + Path(name) + "\n"),
                  std::string::npos)
            << r.err;
        std::vector<std::string> made;
        for (const auto &entry : fs::directory_iterator(dir / name))
            made.push_back(entry.path().filename().string());
        std::sort(made.begin(), made.end());
        EXPECT_EQ(made, (std::vector<std::string>{"3dct.idx", "4dct.idx", "5dct.idx", "6dct.idx"}));
        EXPECT_EQ(Run({"--dump", (dir / name / "4dct.idx").string()}).out, "DOGS\n");
        // Made, it is a folder like any other: the next run says nothing of it.
        r = Run({"-o", Path(name), Path("list.txt")});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("made the folder"), std::string::npos) << r.err;
    }
    // A run that writes nothing makes nothing, and one that fails to put
    // its set in place takes the folder away again.
    WriteAll(dir / "empty.txt", "");
    EXPECT_EQ(Run({"-o", Path("unmade"), Path("empty.txt")}).status, 1);
    EXPECT_FALSE(fs::exists(dir / "unmade"));
    EXPECT_EQ(RunFailingRename({"-o", Path("unmade"), Path("list.txt")}, 1).status, 1);
    EXPECT_FALSE(fs::exists(dir / "unmade"));
}

// The 26 x 26 five-letter words need 4 + 676 x 9 = 6088 bytes, over the cap of 4096, while the
// files for the other lengths would fit. That 3dct.idx still reads "old" shows that no dictionary
// is replaced when a later one fails.
TEST_F(MkdictTest, FailedWriteKeepsTheOldDictionariesAndRemovesTemporaries)
{
    std::string words;
    for (char a = 'a'; a <= 'z'; a++)
        for (char b = 'a'; b <= 'z'; b++)
            words += std::string{a, b, 'x', 'y', 'z', '\n'};
    WriteAll(dir / "list.txt", words);
    WriteAll(dir / "3dct.idx", "old");
    Result r = Run({"-o", dir.string(), Path("list.txt")}, "", 4096);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write " + Path("5dct.idx") + ": File too large"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadAll(dir / "3dct.idx"), "old");
    EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"3dct.idx", "list.txt"}));
}

// Old files that a run must leave as they were; 6dct.idx is missing, so
// that putting the old set back also removes a new file.
const std::vector<std::string> OLD_SET = {"3dct.idx", "4dct.idx", "5dct.idx"};

TEST_F(MkdictTest, ARenameThatFailsAtAnyStepLeavesTheOldSetByteForByte)
{
    WriteAll(dir / "list.txt", "cat\ndoge\nwords\nlisten\n");
    for (const std::string &name : OLD_SET)
        WriteAll(dir / name, "old " + name);
    // 4 old files moved aside (the missing one tried too), 4 new ones moved
    // in, and the folder that held them marked done: no 10th rename is tried.
    for (int n = 1; n <= 10; n++) {
        Result r = RunFailingRename({"-o", dir.string(), Path("list.txt")}, n);
        if (n == 10) {
            EXPECT_EQ(r.status, 0) << r.err;
            break;
        }
        EXPECT_EQ(r.status, 1) << n;
        EXPECT_NE(r.err.find("Input/output error"), std::string::npos) << n << ": " << r.err;
        for (const std::string &name : OLD_SET)
            EXPECT_EQ(ReadAll(dir / name), "old " + name) << "rename " << n;
        EXPECT_EQ(FilesInDir(),
                  (std::vector<std::string>{"3dct.idx", "4dct.idx", "5dct.idx", "list.txt"}))
            << "rename " << n;
    }
    EXPECT_EQ(ReadAll(dir / "3dct.idx"), Count(1) + Record("CAT"));
    EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"3dct.idx", "4dct.idx", "5dct.idx",
                                                      "6dct.idx", "list.txt"}));
}

TEST_F(MkdictTest, ASignalWhileFilesAreReplacedKeepsTheOldOnesAndEndsTheRunByIt)
{
    WriteAll(dir / "list.txt", "cat\ndoge\nwords\nlisten\n");
    std::vector<std::string> old = OLD_SET;
    old.push_back("list.index");
    for (const std::string &name : old)
        WriteAll(dir / name, "old " + name);
    for (const auto &args :
         {std::vector<std::string>{"-o", dir.string(), Path("list.txt")},
          std::vector<std::string>{"--index", Path("list.index"), Path("list.txt")}}) {
        int status = SignalAtThePause(args, SIGTERM);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
            << args[0] << ": " << status;
        for (const std::string &name : old)
            EXPECT_EQ(ReadAll(dir / name), "old " + name) << args[0];
        EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"3dct.idx", "4dct.idx", "5dct.idx",
                                                          "list.index", "list.txt"}))
            << args[0];
    }
}

TEST_F(MkdictTest, TheNextRunMendsWhatAKilledRunLeft)
{
    WriteAll(dir / "list.txt", "cat\ndoge\nwords\nlisten\n");
    WriteAll(dir / "empty.txt", "");
    for (const std::string &name : OLD_SET)
        WriteAll(dir / name, "old " + name);
    const std::vector<std::string> files = {"3dct.idx", "4dct.idx", "5dct.idx", "empty.txt",
                                            "list.txt"};
    // Killed with one new file in place and the old ones aside: the old set
    // comes back, even in a run that then fails.
    int status = SignalAtThePause({"-o", dir.string(), Path("list.txt")}, SIGKILL);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_EQ(ReadAll(dir / "3dct.idx"), Count(1) + Record("CAT"));
    Result r = Run({"-o", dir.string(), Path("empty.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("did not finish: the dictionaries it replaced are put back"),
              std::string::npos)
        << r.err;
    for (const std::string &name : OLD_SET)
        EXPECT_EQ(ReadAll(dir / name), "old " + name);
    EXPECT_EQ(FilesInDir(), files);

    // Killed once its new set had taken over: that set stays, the old files go.
    fs::create_directory(dir / ".unmuddle-mkdict.done");
    WriteAll(dir / ".unmuddle-mkdict.done" / "3dct.idx", "older");
    WriteAll(dir / ".unmuddle-mkdict.done" / "6dct.idx.none", "");
    r = Run({"-o", dir.string(), Path("empty.txt")});
    EXPECT_EQ(r.status, 1);
    for (const std::string &name : OLD_SET)
        EXPECT_EQ(ReadAll(dir / name), "old " + name);
    EXPECT_EQ(FilesInDir(), files);
}

TEST_F(MkdictTest, AListOfNoWordLeavesTheOldIndex)
{
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);  // no writer: no word, at once
    WriteAll(dir / "empty.txt", "\n\nc4t\n");
    WriteAll(dir / "words.index", "old");
    for (const char *list : {"empty.txt", "pipe"}) {
        Result r = Run({"--index", Path("words.index"), Path(list)});
        EXPECT_EQ(r.status, 1) << list;
        EXPECT_NE(r.err.find("no word in the "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("lines read: nothing written, and " + Path("words.index") +
                             " is left as it was"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(ReadAll(dir / "words.index"), "old");
    }
    Result r = Run({"-o", dir.string(), Path("pipe")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("in the 0 lines read: nothing written"), std::string::npos) << r.err;
    EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"empty.txt", "pipe", "words.index"}));
}

TEST_F(MkdictTest, AnOutputFolderThatCannotTakeFilesIsRefusedBeforeAnyListIsRead)
{
    // A list that would keep the run waiting for good, were it read: its
    // writer (this test) neither writes nor closes.
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    int writer = open(Path("pipe").c_str(), O_RDWR);
    WriteAll(dir / "file", "");
    fs::create_directory(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // A folder still to be made is made after the lists are read, so its
    // parent is what is checked before.
    const struct {
        std::string folder, says;
    } cases[] = {
        {Path("missing/deeper"),
         "cannot make the folder " + Path("missing/deeper") + ": No such file or directory"},
        {Path("file"), "cannot create a file in " + Path("file") + ": Not a directory"},
        {Path("locked"), "cannot create a file in " + Path("locked") + ": Permission denied"},
        {Path("locked/new"),
         "cannot make the folder " + Path("locked/new") + ": Permission denied"},
    };
    for (const auto &c : cases) {
        if (c.folder.rfind(Path("locked"), 0) == 0 && geteuid() == 0)
            continue;  // permissions do not hold root back
        Result r = Run({"-o", c.folder, Path("pipe")});
        EXPECT_EQ(r.status, 1) << c.folder;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
    close(writer);
}

// Status 2 marks a wrong command line, as against 1 for files that cannot be read or written. The
// 3dct.idx given to --dump does not exist here, so a 2 also shows that the arguments are judged
// before the file is opened.
TEST_F(MkdictTest, UsageErrorsExitWithTwo)
{
    WriteAll(dir / "list.txt", "cat\n");
    const std::vector<std::vector<std::string>> cases = {
        {Path("list.txt")},            // no -o
        {"-o", dir.string()},          // no list
        {"-o"},                        // -o without its folder
        {"-o", "", Path("list.txt")},  // would write to the root
        {"--lengths", "0-6", "-o", dir.string(), Path("list.txt")},
        {"--lengths", "3-9", "-o", dir.string(), Path("list.txt")},
        {"--lengths", "6-3", "-o", dir.string(), Path("list.txt")},
        {"--lengths", "three", "-o", dir.string(), Path("list.txt")},
        {"--frobnicate"},
        {"-x"},
        {"--dump", Path("3dct.idx"), Path("list.txt")},
        {"--dump", Path("3dct.idx"), "--exclude", Path("list.txt")},
        {"-o", dir.string(), Path("list.txt"), "--exclude"},  // --exclude without its file
        {"-x", "-", "-o", dir.string(), "-"},                 // standard input twice
        {"--index", Path("x.index"), "-o", dir.string(), Path("list.txt")},
        {"--index", Path("x.index"), "--lengths", "3", Path("list.txt")},
        {"--index", Path("x.index"), "--exclude", Path("list.txt"), Path("list.txt")},
        {"--index", Path("x.index"), Path("list.txt"), Path("list.txt")},
        {"--index", Path("x.index")},
        {"--index", Path("x.index"), "-"},
        {"--index", "", Path("list.txt")},
    };
    for (const auto &args : cases) {
        Result r = Run(args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        // rfind with position 0 can match just at the start, so this checks that the message
        // begins with the tool's name.
        EXPECT_EQ(r.err.rfind("unmuddle-mkdict: ", 0), 0u) << r.err;
    }
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"list.txt"});
}

// The bundled list and its index, made by the build: old enough that making
// an index of them waits for no timestamp's grain.
const fs::path BUNDLED_LIST = fs::path(UNMUDDLE_DATA_DIR) / "words.txt";
const fs::path BUNDLED_INDEX = fs::path(UNMUDDLE_DATA_DIR) / "words.index";

// Seven words are left once "c4t" and the blank line are passed over. Each query is put to the
// solver twice, first with the text list and then with its index, and both the answers and the
// messages must agree.
TEST_F(MkdictTest, IndexAnswersAsTheTextItWasMadeFrom)
{
    // Counts that rank the answers, a byte-order mark, CRLF, and a line skipped.
    WriteAll(dir / "list.txt", "\xEF\xBB\xBFtinsel\t5\r\nlisten 900\nsilent\t40\nnet\t7\nten\t300\n"
                               "c4t\n\nenlist\t2\nlist\t60\n");
    Result made = Run({"--index", Path("list.index"), Path("list.txt")});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.err.find("holds the 7 words of"), std::string::npos) << made.err;
    for (const std::vector<std::string> &query :
         {std::vector<std::string>{"--within", "listen"}, {"--phrase", "netten"}}) {
        std::vector<Result> got;
        for (const char *list : {"list.txt", "list.index"}) {
            std::vector<std::string> args{"--list", Path(list)};
            args.insert(args.end(), query.begin(), query.end());
            got.push_back(RunTool(SOLVE_PATH, args, dir, [] { return true; }));
            EXPECT_EQ(got.back().status, 0) << list << ": " << got.back().err;
        }
        // Without this check two empty answers would count as equal and the comparison below would
        // prove nothing.
        EXPECT_NE(got[0].out, "");
        EXPECT_EQ(got[1].out, got[0].out) << query[0];
        // A message may name the file that was read, and that name is the one difference allowed.
        // It is changed to the text list's name before the two are compared.
        std::string err = got[1].err;  // the skipped line, said of the file read
        size_t name = err.find("list.index");
        if (name != std::string::npos)
            err.replace(name, strlen("list.index"), "list.txt");
        EXPECT_EQ(err, got[0].err);
    }
}

// The command line is well formed and the fault lies in the input's content, hence status 1 and
// not 2.
TEST_F(MkdictTest, IndexOfAnIndexIsRefused)
{
    Result r = Run({"--index", Path("again.index"), BUNDLED_INDEX.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("is a word index already, not a text list"), std::string::npos) << r.err;
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{});
}

TEST_F(MkdictTest, IndexThatCannotBeWrittenLeavesTheOldOneAndNoTemporaryFile)
{
    const struct {
        std::string index;
        long fileSizeLimit;
        std::string says;
    } cases[] = {
        {Path("no/such/folder/words.index"), 0,
         "cannot create a file in " + Path("no/such/folder/")},
        {Path("words.index"), 4096, "cannot write " + Path("words.index") + ": File too large"},
    };
    for (const auto &c : cases) {
        // The old file is written afresh for each case. In the first case the index would go to a
        // folder that does not exist, and this file must simply stay as it is; in the second it is
        // the very file to be replaced.
        WriteAll(dir / "words.index", "old");
        Result r = Run({"--index", c.index, BUNDLED_LIST.string()}, "", c.fileSizeLimit);
        EXPECT_EQ(r.status, 1) << c.index;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(ReadAll(dir / "words.index"), "old");
        EXPECT_EQ(FilesInDir(), std::vector<std::string>{"words.index"});
    }
}

// Help that was asked for goes to standard output with status 0, whereas usage errors are looked
// for on standard error.
TEST_F(MkdictTest, HelpExitsWithZero)
{
    Result r = Run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--lengths"), std::string::npos);
    EXPECT_NE(r.out.find("--dump"), std::string::npos);
    EXPECT_NE(r.out.find("--exclude FILE"), std::string::npos);
}

TEST_F(MkdictTest, HelpAndManualPageNameTheSameOptionsAndHelpFitsEightyColumns)
{
    Result r = Run({"--help"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(LongOptions(r.out), LongOptions(ReadAll(MKDICT_MAN_PAGE)));
    // Comparing with an empty list, not just a count, makes a failure print the lines that are too
    // wide.
    EXPECT_EQ(WideLines(r.out), std::vector<std::string>{});
}

}  // namespace
