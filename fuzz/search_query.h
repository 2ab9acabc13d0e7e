// Shared by the search fuzz targets: how an input's first line reads as a
// query, so that one seed means the same query to both.
#ifndef UNMUDDLE_FUZZ_SEARCH_QUERY_H
#define UNMUDDLE_FUZZ_SEARCH_QUERY_H

#include <string>

#include "search/search.h"

// The line is an optional digit for the most words (1 to 4), then when that
// is there an optional digit for the shortest word (1 to 9), then the
// letters, which end at a NUL; sets those options and returns the letters.
inline std::string ReadQueryLine(const std::string &line, SearchOptions *options)
{
    size_t skip = 0;
    if (!line.empty() && line[0] >= '1' && line[0] <= '4') {
        options->maxWords = line[0] - '0';
        skip = 1;
        if (line.size() > 1 && line[1] >= '1' && line[1] <= '9') {
            options->minLength = line[1] - '0';
            skip = 2;
        }
    }
    return line.substr(skip).c_str();
}

#endif
