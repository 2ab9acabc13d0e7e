// A brute-force reference for the searches, written for plainness rather
// than speed: it tries every combination of words on its own. Fit only for
// small lists; the tests and the fuzz target compare the searches with it.
#ifndef UNMUDDLE_SEARCH_SEARCH_REFERENCE_H
#define UNMUDDLE_SEARCH_SEARCH_REFERENCE_H

#include <string>
#include <vector>

#include "search/search.h"

// Options for a search, in one call.
SearchOptions ReferenceOptions(int maxWords, int minLength, std::vector<int> pattern,
                               std::string with);

// The words of a list's text, by the rule of a list's lines (ReadListLine;
// CR before LF allowed, a byte-order mark passed over), upper-cased,
// sorted, each once.
std::vector<std::string> ReferenceWords(const std::string &listText);

// What SearchWithin prints for letters (letters of either case, '?', spaces).
std::vector<std::string> ReferenceWithin(const std::vector<std::string> &words,
                                         const std::string &letters, int minLength);

// What SearchPhrase prints, as a sorted set of lines.
std::vector<std::string> ReferencePhrase(const std::vector<std::string> &words,
                                         const std::string &letters, const SearchOptions &options);

#endif
