// What one phrase search walks, as its stages see it.
#ifndef UNMUDDLE_SEARCH_PHRASE_QUERY_H
#define UNMUDDLE_SEARCH_PHRASE_QUERY_H

#include <atomic>
#include <vector>

#include "search/letter_counts.h"
#include "search/ranking.h"

namespace search {

// What one phrase search walks: the letters (and blanks) left for the slots,
// the slots' lengths (0 for any), a candidate every line holds besides them
// (or -1) and the pattern it was taken from (empty without one), which places
// it in the line; the query as given, which tells the blanks in a line; and
// for a ranked search, its ranking and limit.
struct PhraseQuery {
    Counts q;
    int letters = 0, blanks = 0;
    std::vector<int> slots;
    int32_t fixed = -1;
    std::vector<int> pattern;
    Counts given;
    int givenBlanks = 0;
    const std::atomic<bool> *stop = nullptr;  // SearchOptions::stop
    std::atomic<long> *found = nullptr;       // SearchOptions::found
    const Ranking *ranking = nullptr;
    long limit = -1;
};

}  // namespace search

#endif
