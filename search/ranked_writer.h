// Writing a ranked search's lines, best first: each line's words put in the
// order that reads best, spelt out and handed to the output, on the
// caller's thread alone or with threads that spell batches ahead of it.
#ifndef UNMUDDLE_SEARCH_RANKED_WRITER_H
#define UNMUDDLE_SEARCH_RANKED_WRITER_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "search/candidates.h"
#include "search/known_phrases.h"
#include "search/line_order.h"
#include "search/phrase_query.h"
#include "search/ranked_lines.h"
#include "search/search_types.h"

#define PREFETCH_LINES 8          // lines asked for ahead of their writing
#define SHARED_WRITE_LINES 65536  // ranked lines that repay threads to put them into words
#define WRITE_BATCH 4096          // lines put into words at a time, by one thread

namespace search {

// How a ranked search's lines are written out, best first.
class RankedWriter {
public:
    RankedWriter(const Candidates &c, const PhraseQuery &query, KnownPhrases *known)
        : c_(c), given_(query.given), blanks_(query.givenBlanks), pattern_(query.pattern),
          known_(known)
    {
    }

    // Puts the line of keys[k] into words, as it is written, into line
    // (LINE_SIZE + TEXT_PADDING bytes); returns its size, and its cost in
    // *cost. The lines come in cost order, spread over the memory they were
    // kept in, so the line PREFETCH_LINES on is asked for now.
    size_t Render(const std::vector<const RankedLines *> &parts,
                  const std::vector<RankedLines::Key> &keys, size_t k, char *line, uint32_t *cost);

    // Hands one line to the output; false when it said stop.
    static bool Put(const SearchOutput &output, const char *line, size_t size, uint32_t cost)
    {
        return output.ranked != nullptr ? output.ranked(output.context, line, size, cost)
                                        : output.line(output.context, line, size);
    }

    // Writes the lines of keys, in order; false when the output stopped it.
    bool Write(const std::vector<const RankedLines *> &parts,
               const std::vector<RankedLines::Key> &keys, const SearchOutput &output);

private:
    const Candidates &c_;
    Counts given_;
    int blanks_;
    const std::vector<int> &pattern_;
    KnownPhrases *known_;
};

// Writes the lines of keys in order as RankedWriter::Write does, with
// `workers` threads besides the caller's putting batches of them into words
// ahead of it; false when the output stopped it. known is the caller's own.
bool WriteRankedShared(const Candidates &c, const PhraseQuery &query,
                       const std::vector<const RankedLines *> &parts,
                       const std::vector<RankedLines::Key> &keys, const SearchOutput &output,
                       int workers, KnownPhrases *known);

}  // namespace search

#endif
