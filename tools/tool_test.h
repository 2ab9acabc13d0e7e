// Test helper for the command-line tools: runs a built tool as a child
// process and hands back its exit status and what it printed.
#ifndef UNMUDDLE_TOOLS_TOOL_TEST_H
#define UNMUDDLE_TOOLS_TOOL_TEST_H

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

struct ToolResult {
    int status;  // exit status, or -1 if the tool did not exit normally
    std::string out, err;
};

inline std::string ReadAll(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// In a child that has set up its files: becomes tool with args, or exits
// with status 127 when it cannot.
[[noreturn]] inline void ExecTool(const char *tool, std::vector<std::string> &args)
{
    std::vector<char *> argv{const_cast<char *>(tool)};
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(tool, argv.data());
    _exit(127);
}

// Runs tool with args, its stdout and stderr caught in scratch files in
// scratchDir. setUp runs in the child before the exec (to change folder,
// stdin or limits); it returns false to give up with status 126.
template <typename SetUp>
ToolResult RunTool(const char *tool, std::vector<std::string> args,
                   const std::filesystem::path &scratchDir, SetUp setUp)
{
    const std::filesystem::path out = scratchDir / ".out", err = scratchDir / ".err";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        if (!setUp())
            _exit(126);
        ExecTool(tool, args);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ToolResult r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}

// The long options (--name) that a text names; the source of a manual page
// writes them \-\-name.
inline std::set<std::string> LongOptions(std::string text)
{
    for (size_t at; (at = text.find("\\-")) != std::string::npos;)
        text.replace(at, 2, "-");
    std::set<std::string> found;
    std::regex option("--[a-z][a-z-]*[a-z]");
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
        found.insert(it->str());
    return found;
}

// The lines of text longer than 80 columns (UTF-8 characters counted once).
inline std::vector<std::string> WideLines(const std::string &text)
{
    std::vector<std::string> wide;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        size_t columns = 0;
        for (unsigned char c : line)
            columns += (c & 0xC0) != 0x80;
        if (columns > 80)
            wide.push_back(line);
    }
    return wide;
}

#endif
