// The command-line tools out of memory: each is run under a 256 MB limit on
// its address space, on work that needs far more, and must say so and exit
// with status 1, where it once died of an uncaught std::bad_alloc (134).
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_dictionary.h"
#include "tools/tool_test.h"

namespace fs = std::filesystem;

namespace {

const rlim_t ADDRESS_LIMIT = 256u << 20;

// Every string of `length` letters over `letters`, one a line.
std::string EveryWord(const std::string &letters, int length)
{
    std::string text, word(length, letters[0]);
    for (;;) {
        text += word + "\n";
        int k = length - 1;
        while (k >= 0 && word[k] == letters.back())
            word[k--] = letters[0];
        if (k < 0)
            return text;
        word[k] = letters[letters.find(word[k]) + 1];
    }
}

class OutOfMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef UNMUDDLE_SANITIZED
        GTEST_SKIP() << "a sanitizer reserves far more address space than the limit";
#endif
    }

    ToolResult Run(const char *tool, const std::vector<std::string> &args)
    {
        return RunTool(tool, args, folder_.path(), [] {
            struct rlimit limit = {ADDRESS_LIMIT, ADDRESS_LIMIT};
            return setrlimit(RLIMIT_AS, &limit) == 0;
        });
    }

    std::string Path(const char *name) const
    {
        return folder_.path() + "/" + name;
    }

    TempFolder folder_{TempFolder::Aside};
};

TEST_F(OutOfMemory, ARankedSearchSaysSoAndWhatNeedsLess)
{
    // 1,296 words of four letters make 112 million lines of four words.
    std::ofstream(Path("words.txt")) << EveryWord("abcdef", 4);
    ToolResult r = Run(SOLVE_PATH, {"--list", Path("words.txt"), "--phrase", "aaabbbcccdddeeef",
                                    "--pattern", "4 4 4 4"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("out of memory"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--limit"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");  // no line, whole or part
}

TEST_F(OutOfMemory, AListTooLargeToMapOrReadSaysSo)
{
    // Larger than the address space allowed: the list cannot be mapped, and
    // reading it instead cannot fit either.
    int fd = open(Path("words.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (off_t)ADDRESS_LIMIT + (64 << 20)), 0);
    close(fd);
    ToolResult r = Run(SOLVE_PATH, {"--list", Path("words.txt"), "--within", "abc"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("out of memory"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(OutOfMemory, CompilingALargeListSaysSoAndKeepsTheOldIndex)
{
    // Twelve million words: the list maps, but its index does not fit.
    {
        std::ofstream list(Path("words.txt"), std::ios::binary);
        std::string all = EveryWord("abcdefghijkl", 3);
        for (int k = 0; k < 7000; k++)
            list << all;
    }
    std::ofstream(Path("words.index")) << "old";
    ToolResult r = Run(MKDICT_PATH, {"--index", Path("words.index"), Path("words.txt")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("out of memory"), std::string::npos) << r.err;
    std::ifstream old(Path("words.index"));
    std::string kept((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "old");
    for (const fs::directory_entry &entry : fs::directory_iterator(folder_.path()))
        EXPECT_EQ(entry.path().filename().string().rfind(".words.index", 0), std::string::npos)
            << entry.path();
}

}  // namespace
