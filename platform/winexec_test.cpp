// Tests of WinExec: how the command line is split, the help viewer's
// place, start failures, and a real detached start.
#include "platform_testing.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_dictionary.h"

namespace {

// The arguments from the latest observed WinExec call.
std::vector<std::string> Seen;

// Copies the strings, because argv points into locals of WinExec that are gone once it returns.
// The null after the last argument is what execv needs to find the end.
void Observe(int argc, char **argv)
{
    Seen.assign(argv, argv + argc);
    EXPECT_EQ(argv[argc], nullptr);
}

// While one exists, WinExec reports its arguments and starts nothing. The destructor removes the
// observer even when an ASSERT leaves the test early, so later tests start real programs.
struct Observing {
    Observing() { PlatformSetWinExecObserver(Observe); }
    ~Observing() { PlatformSetWinExecObserver(nullptr); }
};

TEST(WinExec, SplitsAtWhitespaceAndKeepsQuotedRunsTogether)
{
    // Quotes may open in mid-word, so a"b c"d is one argument, and an empty pair still makes one.
    // Backslashes are plain characters.
    const struct {
        const char *line;
        std::vector<std::string> args;
    } cases[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"  prog \t a  ", {"prog", "a"}},
        {"\"my prog\" \"x y\" z", {"my prog", "x y", "z"}},
        {"a\"b c\"d", {"ab cd"}},
        {"x \"\"", {"x", ""}},
        {"c:\\dir\\tool.exe arg", {"c:\\dir\\tool.exe", "arg"}},
    };
    Observing observing;
    for (const auto &c : cases) {
        // Without this, a call that never reached the observer could pass on the previous result.
        Seen.clear();
        EXPECT_GT(WinExec(c.line, SW_SHOWNORMAL), 31u) << c.line;
        EXPECT_EQ(Seen, c.args) << c.line;
    }
}

TEST(WinExec, WinhelpIsTheLayersHelpViewerBesideTheProgram)
{
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    // Drops the file name and then its folder: /opt/x/bin/test becomes /opt/x.
    std::string prefix(exe);
    prefix.erase(prefix.rfind('/'));
    prefix.erase(prefix.rfind('/'));
    Observing observing;
    // Case and a Windows path must not matter, and only the program name is replaced. The viewer
    // need not exist, as the observer runs before the lookup.
    for (const char *line : {"winhelp.exe unmuddle.hlp", "WINHELP.EXE unmuddle.hlp",
                             "C:\\WINDOWS\\WinHelp.exe unmuddle.hlp"}) {
        Seen.clear();
        EXPECT_GT(WinExec(line, SW_SHOWNORMAL), 31u);
        EXPECT_EQ(Seen, (std::vector<std::string>{prefix + "/libexec/unmuddle/unmuddle-help",
                                                  "unmuddle.hlp"}))
            << line;
    }
}

TEST(WinExec, ProgramThatCannotStartGivesFileNotFound)
{
    TempFolder folder(TempFolder::Aside);
    std::string dir = folder.path();
    std::string notProgram = dir + "/not-a-program";
    std::ofstream(notProgram) << "neither ELF nor script\n";
    chmod(notProgram.c_str(), 0755);
    for (std::string line : {std::string("no-such-program-anywhere"), dir + "/missing arg",
                             notProgram, std::string("")})
        EXPECT_EQ(WinExec(line.c_str(), SW_SHOWNORMAL), UINT(ERROR_FILE_NOT_FOUND)) << line;
}

TEST(WinExec, StartsTheProgramDetachedAndLeavesNoChild)
{
    TempFolder folder(TempFolder::Aside);
    std::string dir = folder.path();
    std::string made = dir + "/made by touch";
    std::string line = "touch \"" + made + "\"";
    EXPECT_GT(WinExec(line.c_str(), SW_SHOWNORMAL), 31u);
    // The program runs on its own; give it up to five seconds to appear.
    struct stat st;
    for (int i = 0; i < 500 && stat(made.c_str(), &st) != 0; ++i)
        usleep(10000);
    EXPECT_EQ(stat(made.c_str(), &st), 0);
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);  // nothing of ours left to reap
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
