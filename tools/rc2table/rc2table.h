// Turns the subset of the Windows resource language that unmuddle.rc uses
// into a C++ source defining the tables of platform/resource_table.h.
#ifndef UNMUDDLE_TOOLS_RC2TABLE_H
#define UNMUDDLE_TOOLS_RC2TABLE_H

#include <string>
#include <vector>

// Reads rcPath and renders the table source into *out. Icon files are looked
// for beside rcPath first, then in includeDirs in order. On failure returns
// false with "FILE:LINE: message" (or "FILE: message") in *error and leaves
// *out alone.
bool ConvertRcFile(const std::string &rcPath,
                   const std::vector<std::string> &includeDirs,
                   std::string *out, std::string *error);

#endif
