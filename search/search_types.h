// What a search is asked and where its answers go: the query's letters,
// its options and its output, shared by the public calls (search.h) and
// every stage of a search.
#ifndef UNMUDDLE_SEARCH_SEARCH_TYPES_H
#define UNMUDDLE_SEARCH_SEARCH_TYPES_H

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

// Test seam: the failures a threaded search must survive. While set, a
// search's thread start after `threadStarts` threads throws
// std::system_error, and a worker throws std::bad_alloc past `workerLines`
// lines found; -1 for neither. Set it while no search runs.
struct SearchFaults {
    int threadStarts = -1;
    long workerLines = -1;
};

// The fitting kernels a test may choose (SetSearchKernel).
enum SearchKernel { SEARCH_KERNEL_FASTEST, SEARCH_KERNEL_NARROW, SEARCH_KERNEL_WIDE };

#endif
