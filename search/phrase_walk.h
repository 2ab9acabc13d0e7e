// The walk of one phrase search: depth first over the candidates in one
// canonical order, each level handed only the words that still fit the
// letters left, the last word looked up by its letters.
#ifndef UNMUDDLE_SEARCH_PHRASE_WALK_H
#define UNMUDDLE_SEARCH_PHRASE_WALK_H

#include <stdint.h>

#include <atomic>
#include <vector>

#include "search/anagram_table.h"
#include "search/candidates.h"
#include "search/dead_ends.h"
#include "search/keep_fitting.h"
#include "search/known_phrases.h"
#include "search/phrase_query.h"
#include "search/ranked_lines.h"
#include "search/search_types.h"

#define FOUND_BATCH 1024  // ranked lines counted before they are added to the shared count

namespace search {

// Where a ranked walk's lines go: what the walker found them, and in which
// run of first words (which places them among the other threads' lines).
struct RankedSink {
    RankedLines *lines;
    KnownPhrases *known;
    uint16_t block = 0;
};

// One phrase search: the candidates, the table, and for each level of the
// walk the candidates that still fit, split into one run per word length
// that the slots still to fill can take (one run in all without a pattern).
class PhraseWalk {
public:
    PhraseWalk(const Candidates &c, const AnagramTable &table, const SearchOutput &output)
        : c_(c), table_(table), output_(output)
    {
    }

    // Lines go to sink, to be ranked, instead of to the output.
    void RankInto(RankedSink *sink) { ranked_ = sink; }

    // Sets the walk up; false when there is nothing to walk (the fixed word
    // alone was the phrase, and has been written, or no slot is left).
    // The query must outlive the walk.
    bool Prepare(const PhraseQuery &query);

    // The candidates that the first word may be.
    uint32_t FirstWords()
    {
        const uint32_t *at = RunAtOf(0);
        return at[slotRun_[0] + 1] - at[slotRun_[0]];
    }

    // Walks the phrases whose first word is one of FirstWords() first to
    // last - 1; false when the output stopped it.
    bool Walk(uint32_t first, uint32_t last);

    // Whether the output said stop (Prepare's lone fixed word, say).
    bool Stopped() const { return stopped_; }

private:
    uint32_t *ListOf(int d) { return lists_.data() + (size_t)d * (c_.Count() + 1); }
    uint32_t *RunAtOf(int d) { return runAt_.data() + (size_t)d * (runs_ + 1); }

    bool Level(int d, const Counts &r, int rest, int blanks, uint64_t hash);

    // Writes the line of stack_[0..depth-1] and the fixed word, if any.
    bool Emit(int depth);

    // The words of the line of stack_[0..depth-1] and the fixed word, if
    // any, in their order: alphabetical, or the pattern's with words of one
    // length alphabetical among themselves.
    int LineWords(int depth, uint32_t *words);

    const Candidates &c_;
    const AnagramTable &table_;
    const SearchOutput &output_;
    const PhraseQuery *query_ = nullptr;
    int slots_ = 0, runs_ = 0;
    uint32_t walkFirst_ = 0, walkLast_ = 0;  // the first words walked
    RankedSink *ranked_ = nullptr;
    const std::atomic<bool> *stop_ = nullptr;
    std::atomic<long> *found_ = nullptr;
    long pending_ = 0;  // lines found, not yet added to found_
    std::vector<int> runLength_, slotRun_, previousSame_;
    std::vector<uint8_t> neededAfter_;
    std::vector<uint32_t> lists_, runAt_, stack_;
    DeadEnds dead_;  // of the words after each level
    bool keepDead_ = false;
    KeepFittingFunction keepFitting_ = KeepFittingFor();
    long lines_ = 0;  // found so far
    bool stopped_ = false;
};

}  // namespace search

#endif
