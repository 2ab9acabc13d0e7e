// The order of a ranked line's words: what each word does in a phrase
// (an article, a preposition...), how badly an order of them reads, and
// the order a line is written in.
#ifndef UNMUDDLE_SEARCH_LINE_ORDER_H
#define UNMUDDLE_SEARCH_LINE_ORDER_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "search/candidates.h"
#include "search/known_phrases.h"

#define ARRANGEMENTS 120  // orders of words of one length tried for a ranked line

namespace search {

// What a word does in a phrase, for the order of words of one length.
enum {
    WORD_CONTENT,
    WORD_ARTICLE,      // the, a, my...: comes before what it goes with
    WORD_PREPOSITION,  // of, in...: seldom ends a phrase
    WORD_CONJUNCTION,  // and, or...: stands between words
};

// What the word text[0..n-1] (upper case) does in a phrase.
uint8_t KindOf(const char *text, size_t n);

// How badly words of these kinds read in this order: an article or a
// conjunction at the end, an article before a word that is not what it
// goes with, a conjunction first; an article that opens the phrase reads
// best of all. Lower reads better.
int OrderPenalty(const Candidates &c, const uint32_t *words, int n);

// Puts words (in the search's own order) as they read best: a known
// phrase's order where the pattern (empty for none) allows it, else the
// order of words of one length that reads best, else as they are. A line
// whose cost says it is no known phrase is not looked for among them.
int ArrangeLine(const Candidates &c, const std::vector<int> &pattern, KnownPhrases *known,
                uint32_t *words, int n, uint32_t cost);

}  // namespace search

#endif
