// Fuzzes the .rc reader behind unmuddle-rc2table over arbitrary .rc bytes,
// in a folder that holds a file to include, icons, and traps: a link out of
// the folder, a pipe and a folder. Property: it either writes a table or
// names the file and line of the fault; it never reads a file outside the
// .rc file's folder (the outside file's dialog never shows in a table); and
// it never opens the pipe (that would wait for good, and the run would time
// out).
//
// Input: the bytes of rc/main.rc.
//
// With UNMUDDLE_RC2TABLE_TABLES=DIR in the environment, each table written
// also goes to DIR/NAME.cpp, NAME the input's hash, so that a script can
// compile the tables of the seed inputs.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "rc2table.h"

#define RC_FILE "rc/main.rc"
#define OUTSIDE_DIALOG "OUTSIDEFOLDERDIALOG"  // defined only outside rc/

static void Write(const char *name, const std::string &bytes)
{
    WriteBytes(name, bytes.data(), bytes.size());
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    EnterPrivateFolder(argc, argv);
    const std::string tinyIcon("\0\0\1\0\1\0", 6);
    FUZZ_CHECK(mkdir("rc", 0755) == 0 && mkdir("rc/sub", 0755) == 0 && mkdir("rc/dir", 0755) == 0);
    FUZZ_CHECK(mkdir("icons", 0755) == 0);
    Write("rc/sub/inc.rc",
          "#include \"resource.h\"\n"
          "Inner ICON \"own.ico\"\n"
          "INNER DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP\nBEGIN\n"
          "    CONTROL \"x\", IDOK, \"BUTTON\", BS_PUSHBUTTON | WS_CHILD, 1, 1, 8, 8\nEND\n");
    Write("rc/sub/own.ico", tinyIcon);
    Write("rc/icon.ico", tinyIcon);
    Write("icons/tiny.ico", tinyIcon);
    Write("outside.rc", OUTSIDE_DIALOG " DIALOG 0, 0, 1, 1\nBEGIN\nEND\n");
    FUZZ_CHECK(symlink("../outside.rc", "rc/link.rc") == 0);
    FUZZ_CHECK(mkfifo("rc/pipe.rc", 0600) == 0);
    return 0;
}

// "rc/PATH:LINE: message", PATH within rc/ and LINE a number from 1.
static bool NamesFileAndLine(const std::string &error)
{
    if (error.compare(0, 3, "rc/") != 0)
        return false;
    size_t colon = error.find(':');
    if (colon == std::string::npos || error.substr(0, colon).find("..") != std::string::npos)
        return false;
    size_t digits = colon + 1;
    while (digits < error.size() && error[digits] >= '0' && error[digits] <= '9')
        ++digits;
    return digits > colon + 1 && error[colon + 1] != '0' && error.compare(digits, 2, ": ") == 0 &&
           error.size() > digits + 2;
}

static void KeepTable(const std::string &input, const std::string &table)
{
    const char *dir = getenv("UNMUDDLE_RC2TABLE_TABLES");
    if (!dir)
        return;
    unsigned long hash = 5381;
    for (unsigned char c : input)
        hash = hash * 33 + c;
    std::string path = std::string(dir) + "/" + std::to_string(hash) + ".cpp";
    std::ofstream out(path, std::ios::binary);
    out << table;
    FUZZ_CHECK(out.good());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    Write(RC_FILE, input);
    std::string table = "untouched", error;
    bool ok = ConvertRcFiles({RC_FILE}, {"icons"}, &table, &error);
    if (ok) {
        FUZZ_CHECK(table.find("const int ResDialogCount = ") != std::string::npos);
        FUZZ_CHECK(input.find(OUTSIDE_DIALOG) != std::string::npos ||
                   table.find(OUTSIDE_DIALOG) == std::string::npos);
        KeepTable(input, table);
    } else {
        if (!NamesFileAndLine(error))
            fprintf(stderr, "error without its file and line: %s\n", error.c_str());
        FUZZ_CHECK(NamesFileAndLine(error));
        FUZZ_CHECK(table == "untouched");
    }
    return 0;
}
