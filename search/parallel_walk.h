// The walks of long phrase searches, shared among threads by runs of first
// words, with the lines the same, in the same order, as one thread's.
#ifndef UNMUDDLE_SEARCH_PARALLEL_WALK_H
#define UNMUDDLE_SEARCH_PARALLEL_WALK_H

#include <stdint.h>

#include <memory>
#include <vector>

#include "search/anagram_table.h"
#include "search/candidates.h"
#include "search/phrase_query.h"
#include "search/ranked_lines.h"
#include "search/search_types.h"

#define PARALLEL_SLOTS 4                 // phrases of this many words or more are walked by threads
#define PARALLEL_WORKERS 6               // threads at most, besides the one that writes
#define PARALLEL_FIRST_WORDS 700         // first words that repay threads, in today's order
#define RANKED_PARALLEL_FIRST_WORDS 400  // and ranked, where no thread waits for another

namespace search {

// Walks the query with `workers` threads besides the caller's, each line
// written as one thread alone would; false when the output stopped it.
bool WalkShared(const Candidates &c, const AnagramTable &table, const SearchOutput &output,
                const PhraseQuery &query, int workers);

// Walks a ranked query into one RankedLines a thread, in parts, with
// `workers` threads, and up to `most` once it has run RANKED_GROW_MS with
// much still to walk; leaves parts empty on a failure.
void WalkRankedShared(const Candidates &c, const AnagramTable &table, const SearchOutput &output,
                      const PhraseQuery &query, int workers, int most,
                      std::vector<std::unique_ptr<RankedLines>> *parts);

}  // namespace search

#endif
