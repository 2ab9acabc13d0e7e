// Turns the subset of the Windows resource language that unmuddle.rc uses
// into a C++ source defining the tables of platform/resource_table.h.
#ifndef UNMUDDLE_TOOLS_RC2TABLE_H
#define UNMUDDLE_TOOLS_RC2TABLE_H

#include <string>
#include <vector>

// Reads the .rc files in turn and renders the tables of all of them into
// *out. A quoted #include of a header (*.h) goes into the table source; any
// other is read as a resource script, from the including file's folder or
// below it. Icon files are looked for beside the .rc file that names them,
// then in includeDirs in order. On failure returns false with
// "FILE:LINE: message" (or "FILE: message") in *error, FILE being the file
// the fault is in, and leaves *out alone.
bool ConvertRcFiles(const std::vector<std::string> &rcPaths,
                    const std::vector<std::string> &includeDirs, std::string *out,
                    std::string *error);

#endif
