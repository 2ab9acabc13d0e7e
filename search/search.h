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

#include "search/ranking.h"
#include "search/word_list.h"

#define SEARCH_ALPHABET 26     // letters 'A'..'Z'
#define SEARCH_MAX_LETTERS 64  // letters and blanks in one query
#define SEARCH_MAX_BLANKS 2    // '?' in one query: each multiplies the words that can take part
#define SEARCH_BLANK '?'       // stands for any one letter
#define SEARCH_NOT_KNOWN 0x80000000u  // in a ranked line's cost: not a known phrase

// The letters of a query, counted.
struct SearchLetters {
    uint8_t counts[SEARCH_ALPHABET];  // how often each of 'A'..'Z' was given
    int letters;                      // their sum
    int blanks;                       // how many '?' were given
};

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

struct SearchOptions {
    int maxWords = 3;          // most words in a phrase; a pattern overrides it
    int minLength = 1;         // shorter words take no part
    std::vector<int> pattern;  // the phrase's word lengths in order, or empty
    std::string with;          // a word every phrase must hold, or empty
    // Most threads for a phrase of 4 words or more, and for putting a
    // ranked search's many lines into words, the caller's included; never
    // more than the cores the process may run on. 0 chooses.
    int threads = 0;
    // When set, the best lines first (see Ranking), all found before any is
    // written; else the order below, each line written as it is found.
    const Ranking *ranking = nullptr;
    long limit = -1;  // ranked: only the best `limit` lines; -1 all
    // When set, read as the walk goes: once true, the search stops where it
    // is (a ranked one still writes the best lines found so far).
    const std::atomic<bool> *stop = nullptr;
    // When set, a ranked search adds the lines it finds here as it goes
    // (in batches), for a progress line.
    std::atomic<long> *found = nullptr;
};

// Where the answers go. `line` gets each answer, words upper-cased and
// separated by single spaces, no newline; it returns false to stop the
// search. `progress`, when set, is called as each first word is tried.
// The list is read once by each search.
//
// The callbacks never run at once, so they need no lock of their own, but
// they may run on threads other than the caller's. `listed` and `progress`
// run on the caller's thread. A phrase search shared among threads calls
// `line` on the caller's thread or on a worker's, one at a time, each call
// complete before the next begins; a ranked one calls `line` and `ranked`
// on the caller's thread only, once the walk is over (while other threads
// may still be putting later lines into words). A thread
// that cannot be started, or a worker that runs out of memory, costs only
// speed: the search goes on with fewer threads and gives the same lines.
struct SearchOutput {
    bool (*line)(void *context, const char *text, size_t length);
    void (*progress)(void *context, size_t done, size_t total);
    void *context;
    // When set, told what the list held once it has been read, before any
    // line; returning false ends the search there.
    bool (*listed)(void *context, const WordCounts &counts) = nullptr;
    // When set, a ranked search hands each line here, with its cost, in
    // place of `line`: lower is better, and a line that is not a known
    // phrase has SEARCH_NOT_KNOWN set.
    bool (*ranked)(void *context, const char *text, size_t length, uint32_t cost) = nullptr;
};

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

// Test seam: the failures a threaded search must survive. While set, a
// search's thread start after `threadStarts` threads throws
// std::system_error, and a worker throws std::bad_alloc past `workerLines`
// lines found; -1 for neither. Set it while no search runs.
struct SearchFaults {
    int threadStarts = -1;
    long workerLines = -1;
};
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
enum SearchKernel { SEARCH_KERNEL_FASTEST, SEARCH_KERNEL_NARROW, SEARCH_KERNEL_WIDE };
bool SetSearchKernel(SearchKernel kernel);

// Test seam: how long a ranked walk runs, in ms, before it takes a thread
// for every core, in place of its own wait; -1 restores that. Set it while
// no search runs.
void SetSearchGrowth(int ms);

#endif
