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
#include "search/search.h"

#define ARRANGEMENTS 120          // orders of words of one length tried for a ranked line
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

    // Puts words (in the search's own order) as they read best: a known
    // phrase's order where the pattern allows it, else the order of words of
    // one length that reads best, else as they are. A line whose cost says
    // it is no known phrase is not looked for among them.
    int Arrange(uint32_t *words, int n, uint32_t cost)
    {
        const uint32_t *order = nullptr;
        if ((cost & SEARCH_NOT_KNOWN) == 0 && known_->Find(words, n, &order)) {
            bool fits = true;
            for (int k = 0; k < n && !pattern_.empty(); k++)
                fits &= c_.length[order[k]] == pattern_[k];
            if (fits) {
                memcpy(words, order, sizeof(uint32_t) * n);
                return n;
            }
        }
        if (pattern_.empty() || n < 2)
            return n;
        // Only words of one length trade places; each arrangement of them is
        // tried, up to a bound, from the alphabetical one on.
        bool repeats = false;
        for (int k = 0; k < n && !repeats; k++)
            for (int m = k + 1; m < n && !repeats; m++)
                repeats = c_.length[words[k]] == c_.length[words[m]];
        if (!repeats)
            return n;
        uint32_t best[SEARCH_MAX_LETTERS + 1], trial[SEARCH_MAX_LETTERS + 1];
        memcpy(best, words, sizeof(uint32_t) * n);
        memcpy(trial, words, sizeof(uint32_t) * n);
        int bestPenalty = OrderPenalty(c_, words, n);
        int tries = 0;
        // Permute within each length: the next arrangement in turn, as an
        // odometer over the slots of each length.
        std::vector<int> byLength[SEARCH_MAX_LETTERS + 1];
        for (int k = 0; k < n; k++)
            byLength[c_.length[words[k]]].push_back(k);
        std::vector<std::vector<uint32_t>> groups;
        std::vector<std::vector<int>> slots;
        for (int length = 1; length <= SEARCH_MAX_LETTERS; length++) {
            if (byLength[length].size() < 2)
                continue;
            std::vector<uint32_t> group;
            for (int k : byLength[length])
                group.push_back(words[k]);
            std::sort(group.begin(), group.end());
            groups.push_back(group);
            slots.push_back(byLength[length]);
        }
        for (;;) {
            size_t g = 0;
            while (g < groups.size() && !std::next_permutation(groups[g].begin(), groups[g].end()))
                g++;
            if (g == groups.size() || ++tries > ARRANGEMENTS)
                break;
            for (size_t h = 0; h < groups.size(); h++)
                for (size_t k = 0; k < slots[h].size(); k++)
                    trial[slots[h][k]] = groups[h][k];
            int penalty = OrderPenalty(c_, trial, n);
            if (penalty < bestPenalty) {
                bestPenalty = penalty;
                memcpy(best, trial, sizeof(uint32_t) * n);
            }
        }
        memcpy(words, best, sizeof(uint32_t) * n);
        return n;
    }

    // Puts the line of keys[k] into words, as it is written, into line
    // (LINE_SIZE + TEXT_PADDING bytes); returns its size, and its cost in
    // *cost. The lines come in cost order, spread over the memory they were
    // kept in, so the line PREFETCH_LINES on is asked for now.
    size_t Render(const std::vector<const RankedLines *> &parts,
                  const std::vector<RankedLines::Key> &keys, size_t k, char *line, uint32_t *cost)
    {
        if (k + PREFETCH_LINES < keys.size())
            parts[keys[k + PREFETCH_LINES].part]->Prefetch(keys[k + PREFETCH_LINES]);
        const RankedLines &part = *parts[keys[k].part];
        uint32_t words[SEARCH_MAX_LETTERS + 1];
        *cost = part.Cost(keys[k]);
        int n = part.Words(keys[k], words, SEARCH_MAX_LETTERS + 1);
        Arrange(words, n, *cost);
        return RenderLine(c_, words, n, given_, blanks_, line);
    }

    // Hands one line to the output; false when it said stop.
    static bool Put(const SearchOutput &output, const char *line, size_t size, uint32_t cost)
    {
        return output.ranked != nullptr ? output.ranked(output.context, line, size, cost)
                                        : output.line(output.context, line, size);
    }

    // Writes the lines of keys, in order; false when the output stopped it.
    bool Write(const std::vector<const RankedLines *> &parts,
               const std::vector<RankedLines::Key> &keys, const SearchOutput &output)
    {
        char line[LINE_SIZE + TEXT_PADDING];
        for (size_t k = 0; k < keys.size(); k++) {
            uint32_t cost;
            size_t size = Render(parts, keys, k, line, &cost);
            if (!Put(output, line, size, cost))
                return false;
        }
        return true;
    }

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
