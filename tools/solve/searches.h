// unmuddle-solve's searches (--within, --phrase): finding the word list,
// reading the queries, and writing the answers.
#ifndef UNMUDDLE_TOOLS_SOLVE_SEARCHES_H
#define UNMUDDLE_TOOLS_SOLVE_SEARCHES_H

#include <string>

#include "search/search.h"

#define TOOL "unmuddle-solve"

enum SearchKind {
    SEARCH_NONE,    // plain words, as the Solve button
    SEARCH_WITHIN,  // --within
    SEARCH_PHRASE,  // --phrase
};

struct SearchRequest {
    SearchKind kind = SEARCH_NONE;
    const char *letters = nullptr;  // the query, or "-" for one a line from stdin
    const char *list = nullptr;     // --list FILE, or null to look for words.txt
    const char *dir = nullptr;      // --dir DIR, or null
    const char *argv0 = nullptr;    // how the program was started
    long limit = -1;                // --limit N, or -1 for no limit
    SearchOptions options;
};

// Reads one line of standard input into *line, without its LF or CRLF;
// false at the end of the input.
bool ReadStdinLine(std::string *line);

// Runs the search and returns the exit status: 0 done, 1 a failure (the
// list, the output, or a bad line in a batch), 2 a bad query.
int RunSearch(const SearchRequest &request);

#endif
