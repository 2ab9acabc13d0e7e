// unmuddle-rc2table: the build step that turns unmuddle.rc (and, for the
// layer's tests, a file of test dialogs) into the resource tables the Linux
// platform layer loads its dialogs and icons from.
#include "rc2table.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// Parses the command line by hand, has ConvertRcFiles render every script into one string in
// memory, and only then touches the disk. The exit status is 2 for a bad command line, 1 for a
// failed conversion or write, and 0 for success or --help.
static const char TOOL_NAME[] = "unmuddle-rc2table";

static void PrintUsage(FILE *to)
{
    std::fprintf(to,
                 "Usage: %s RCFILE... [-I DIR]... -o OUT.cpp\n"
                 "Writes the dialog templates and icons of every RCFILE as C++ tables (see\n"
                 "platform/resource_table.h). An #include of a header goes into the\n"
                 "tables' source; any other #include is read as a resource script from\n"
                 "the including file's folder or below it. Icon files are looked for\n"
                 "beside the .rc file that names them, then in each -I DIR in order.\n"
                 "  -I DIR      also look for icon files in DIR\n"
                 "  -o OUT.cpp  the source file to write\n"
                 "  --help      show this text\n",
                 TOOL_NAME);
}

// Returns the status instead of exiting, so main can return the call itself. arg is printed right
// after message, so a message that takes one ends in a space.
static int UsageError(const char *message, const char *arg)
{
    std::fprintf(stderr, "%s: %s%s\n", TOOL_NAME, message, arg);
    std::fprintf(stderr, "Try '%s --help'.\n", TOOL_NAME);
    return 2;
}

int main(int argc, char **argv)
{
    std::string outPath;
    std::vector<std::string> rcPaths, includeDirs;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) {
            PrintUsage(stdout);
            return 0;
        }
        // The exact match has to come before the prefix test below, which would take a lone -I as
        // an empty folder name.
        if (std::strcmp(arg, "-I") == 0 || std::strcmp(arg, "-o") == 0) {
            if (i + 1 >= argc)
                return UsageError("missing argument after ", arg);
            // A repeated -o replaces the earlier path, while each -I adds a folder and keeps the
            // search order.
            if (arg[1] == 'I')
                includeDirs.push_back(argv[i + 1]);
            else
                outPath = argv[i + 1];
            // Skips the value, so one that starts with '-' is not read as an option.
            ++i;
        } else if (std::strncmp(arg, "-I", 2) == 0) {
            includeDirs.push_back(arg + 2);
        } else if (arg[0] == '-' && arg[1] != '\0') {
            // A lone "-" does not get here; it counts as a file name.
            return UsageError("unknown option ", arg);
        } else {
            rcPaths.push_back(arg);
        }
    }
    if (rcPaths.empty())
        return UsageError("no .rc file given", "");
    if (outPath.empty())
        return UsageError("no output file given (-o OUT.cpp)", "");

    std::string table, error;
    if (!ConvertRcFiles(rcPaths, includeDirs, &table, &error)) {
        std::fprintf(stderr, "%s: %s\n", TOOL_NAME, error.c_str());
        return 1;
    }
    // Written beside the target and renamed, so a failed run leaves no half file.
    std::string tmpPath = outPath + ".tmp";
    {
        std::ofstream out(tmpPath, std::ios::binary | std::ios::trunc);
        out << table;
        // Closing flushes the buffer, so a write that fails this late still shows in the test of
        // the stream below.
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot write %s\n", TOOL_NAME, tmpPath.c_str());
            std::remove(tmpPath.c_str());
            return 1;
        }
    }
    if (std::rename(tmpPath.c_str(), outPath.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", TOOL_NAME, outPath.c_str());
        std::remove(tmpPath.c_str());
        return 1;
    }
    return 0;
}
