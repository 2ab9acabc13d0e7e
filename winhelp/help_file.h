// Where winhelp.exe looks for the help file it is given, and how it reads
// it: a regular file of at most helpdoc::MOST_HELP_FILE_BYTES, as in the
// Linux viewer.
#ifndef UNMUDDLE_WINHELP_HELP_FILE_H
#define UNMUDDLE_WINHELP_HELP_FILE_H

#include <string>
#include <vector>

#include "help_rules.h"

struct HelpFile {
    bool read = false;                   // bytes hold the whole file
    std::wstring path;                   // the file found, empty when none was
    std::vector<std::wstring> searched;  // every place tried, in order, as full paths
    std::wstring problem;                // why it could not be read, when found but not read
    std::string bytes;
};

// A bare name is looked for in currentDir, then in exeDir, the viewer's own
// folder, where the program and its help file are installed side by side. A
// name with a folder or a drive in it, or "..", is tried only as given
// (relative names against currentDir).
HelpFile ReadHelpFile(const std::wstring &name, const std::wstring &currentDir,
                      const std::wstring &exeDir);

// A Markdown page that says why the file cannot be shown: not found (with
// the places searched), or found and not read.
std::string HelpFileProblemPage(const HelpFile &file, const std::wstring &name);

std::string Utf8(const std::wstring &text);
std::wstring Wide(const std::string &utf8);

#endif
