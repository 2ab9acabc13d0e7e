// The known phrases among a ranked search's lines (Ranking::Phrases), found
// by their letters and kept as candidate numbers.
#ifndef UNMUDDLE_SEARCH_KNOWN_PHRASES_H
#define UNMUDDLE_SEARCH_KNOWN_PHRASES_H

#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "search/candidates.h"
#include "search/phrase_query.h"

namespace search {

// The letters of counts, sorted and lower-case: a known phrase's key.
std::string KeyOf(const Counts &counts);

// The known phrases among a search's lines: found by their letters, and
// kept as candidate numbers, in their own order and sorted.
class KnownPhrases {
public:
    KnownPhrases(const Candidates &c, const PhraseQuery &query)
        : c_(c), ranking_(query.ranking), given_(query.given), blanks_(query.givenBlanks)
    {
    }

    // Whether the line of n words (any order) is a known phrase; if so,
    // *order is its words in the phrase's order.
    bool Find(const uint32_t *words, int n, const uint32_t **order);

private:
    struct Phrase {
        std::vector<uint32_t> words, sorted;
    };
    struct Entry {
        Counts extra;
        std::vector<Phrase> phrases;
    };

    const Entry &EntryFor(const Counts &extra);

    const Candidates &c_;
    const Ranking *ranking_;
    Counts given_;
    int blanks_;
    std::vector<Entry> entries_;  // few: one per set of letters the blanks stood for
};

}  // namespace search

#endif
