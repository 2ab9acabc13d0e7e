// A query's candidates: the list's words that its letters (and blanks) can
// spell, each once, longest first and alphabetical within a length, with
// what the walk needs of each and, for a ranked search, what each costs.
#ifndef UNMUDDLE_SEARCH_CANDIDATES_H
#define UNMUDDLE_SEARCH_CANDIDATES_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "search/letter_counts.h"
#include "search/ranking.h"
#include "search/search_types.h"
#include "search/word_list.h"

#define LINE_SIZE (2 * SEARCH_MAX_LETTERS + 1)  // the longest line: one-letter words and spaces
#define TEXT_PADDING 16                         // bytes a word is copied in

namespace search {

inline char Upper(char c)
{
    return (char)(c & ~0x20);
}

// The list's words that can take part in one query, each once, longest
// first and alphabetical among one length, with what the walk needs of each.
// That order lets the walk stop early: the words after one are no longer.
struct Candidates {
    std::vector<Counts> counts;
    std::vector<uint8_t> length;
    std::vector<uint64_t> hash;
    std::vector<uint32_t> textAt;   // into text
    std::vector<uint32_t> rank;     // place in alphabetical order
    std::vector<uint32_t> line;     // in the list
    std::vector<double> frequency;  // the list's count for it, or 0
    std::string text;               // the words upper-cased, back to back
    // Set for a ranked search only (Weigh):
    std::vector<uint16_t> cost;    // how uncommon (Ranking)
    std::vector<uint8_t> kind;     // WORD_* below, for the order of words
    std::vector<uint32_t> byRank;  // candidate numbers in alphabetical order

    size_t Count() const { return length.size(); }
    const char *Text(uint32_t i) const { return text.data() + textAt[i]; }
};

bool TextLess(const Candidates &c, uint32_t a, uint32_t b);
bool TextSame(const Candidates &c, uint32_t a, uint32_t b);

// The query's letters as a count vector.
Counts CountsOf(const SearchLetters &letters);

// Keeps the words of allowed lengths that the letters (and blanks) can spell,
// in one pass over the list.
WordCounts FilterCandidates(const WordList &list, const Counts &q, int blanks, const bool *lengthOk,
                            Candidates *out);

// Gives each candidate its cost and kind, for a ranked search.
void Weigh(const WordList &list, const WordCounts &counts, const Ranking &ranking, Candidates *c);

// The candidate spelled word[0..n-1] (lower-case), or -1.
int32_t FindByText(const Candidates &c, const char *word, size_t n);

// The letters of n words, counted.
Counts LettersOf(const Candidates &c, const uint32_t *words, int n);

// Writes the words into line, a space between them, with the letters that
// blanks stood for in lower case: given is the query's letters, and each
// letter of the line beyond them is a blank's, taken as its last copies.
size_t RenderLine(const Candidates &c, const uint32_t *words, int n, const Counts &given,
                  int blanks, char *line);

// The candidate number of an upper-cased word, or -1.
int32_t FindCandidate(const Candidates &c, const std::string &word);

std::string UpperCased(const std::string &word);

}  // namespace search

#endif
