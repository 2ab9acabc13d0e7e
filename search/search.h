// The command-line solver's searches over a plain word list: the words
// within a set of letters, and the multi-word anagrams (phrases) of them,
// freely or to a pattern of word lengths, with '?' for any one letter.
//
// Each search filters the list once into candidate words, each with its
// letter-count vector, then combines candidates in one canonical order only
// (longest first, a word again allowed), never a permutation twice, pruning
// by the letters left: once the words to come are too short to use them up,
// none after them can. Phrases of four words or more are shared among
// threads by their first word, the lines kept in the same order. Unranked
// answers (--sort alpha) are handed out one line at a time as they are
// found, so memory does not grow with them; a ranked search keeps every
// line it finds (a few bytes a word) until the walk is over, or only the
// best `limit` of them.
#ifndef UNMUDDLE_SEARCH_SEARCH_H
#define UNMUDDLE_SEARCH_SEARCH_H

#include <stddef.h>
#include <stdint.h>

#include <atomic>
#include <string>
#include <vector>

#include "search/search_types.h"
#include "search/word_list.h"

enum LettersResult {
    LETTERS_OK,
    LETTERS_BAD_CHARACTER,  // something other than a letter, '?' or a space
    LETTERS_TOO_MANY,       // over SEARCH_MAX_LETTERS letters and blanks
    LETTERS_TOO_MANY_BLANKS,
    LETTERS_NONE,  // no letter and no blank at all
};

// Counts text's letters (either case) and blanks; spaces are passed over.
// On LETTERS_BAD_CHARACTER, *bad is the first such byte: a bad byte is
// named before too many letters, wherever it stands.
LettersResult ParseLetters(const char *text, SearchLetters *out, unsigned char *bad);

// Reads a pattern of word lengths such as "4 3" (spaces or commas between
// them), each from 1 to SEARCH_MAX_LETTERS. On failure returns false with a
// short reason in *error.
bool ParsePattern(const char *text, std::vector<int> *lengths, std::string *error);

// Every word spelled from some of the letters, each letter used at most as
// often as given and each blank as any one letter: longest first, then
// alphabetical. Returns false when `line` or `listed` stopped it.
bool SearchWithin(const WordList &list, const SearchLetters &letters, const SearchOptions &options,
                  const SearchOutput &output);

// Every combination of words (the same word again allowed) whose letters are
// exactly the given ones, each blank standing for one letter, once each, its
// words in alphabetical order, or in the pattern's order when there is one
// (words of one length then alphabetical among themselves). Lines whose
// longest word is longer come first. Returns false when `line` or `listed`
// stopped it.
bool SearchPhrase(const WordList &list, const SearchLetters &letters, const SearchOptions &options,
                  const SearchOutput &output);

// Whether the list holds word (either case).
bool WordListHolds(const WordList &list, const std::string &word);

// Test seam: the failures a threaded search must survive (SearchFaults).
void SetSearchFaults(const SearchFaults &faults);

// Test seam: the most sets of letters left that a walk keeps as holding no
// phrase (a power of two; 0 keeps none), in place of its own bound, which
// -1 restores. Set it while no search runs.
void SetSearchDeadEnds(int most);

// Test seam: which kernel keeps the words that still fit the letters left,
// so that one machine tests each one it can run. The narrow one is the
// build's base code (SSE2 on x86-64, else portable loops), the wide one
// AVX2; the fastest the processor has is the default. Returns false, and
// changes nothing, for a kernel this build or processor lacks. Set it
// while no search runs.
bool SetSearchKernel(SearchKernel kernel);

// Test seam: how long a ranked walk runs, in ms, before it takes a thread
// for every core, in place of its own wait; -1 restores that. Set it while
// no search runs.
void SetSearchGrowth(int ms);

#endif
