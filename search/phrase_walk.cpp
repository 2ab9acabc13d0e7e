// The walk of one phrase search.
#include "search/phrase_walk.h"

#include <assert.h>
#include <string.h>

#include <algorithm>

namespace search {

bool PhraseWalk::Prepare(const PhraseQuery &query)
{
    const std::vector<int> &slotLength = query.slots;
    const Counts &q = query.q;
    int blanks = query.blanks;
    query_ = &query;
    slots_ = (int)slotLength.size();
    stop_ = query.stop;
    found_ = query.found;
    if (query.letters == 0 && blanks == 0) {
        // The fixed word took every letter: it is the phrase alone.
        if (query.fixed >= 0)
            Emit(0);
        return false;
    }
    if (slots_ == 0)
        return false;

    // Runs: the distinct slot lengths in ascending order (0 alone when free).
    runLength_.clear();
    for (int length : slotLength)
        runLength_.push_back(length);
    std::sort(runLength_.begin(), runLength_.end());
    runLength_.erase(std::unique(runLength_.begin(), runLength_.end()), runLength_.end());
    runs_ = (int)runLength_.size();
    slotRun_.resize(slots_);
    for (int d = 0; d < slots_; d++)
        slotRun_[d] = (int)(std::find(runLength_.begin(), runLength_.end(), slotLength[d]) -
                            runLength_.begin());
    // The slot before each that drew from the same run: its word is the
    // least this one may take, so each combination comes out once.
    previousSame_.assign(slots_, -1);
    for (int d = 0; d < slots_; d++) {
        for (int e = d - 1; e >= 0; e--) {
            if (slotRun_[e] == slotRun_[d]) {
                previousSame_[d] = e;
                break;
            }
        }
    }
    // Whether a run is still needed by a slot after d.
    neededAfter_.assign((size_t)slots_ * runs_, 0);
    for (int d = 0; d < slots_; d++)
        for (int e = d + 1; e < slots_; e++)
            neededAfter_[(size_t)d * runs_ + slotRun_[e]] = 1;

    size_t n = c_.Count();
    lists_.assign((size_t)(slots_ + 1) * (n + 1), 0);
    runAt_.assign((size_t)(slots_ + 1) * (runs_ + 1), 0);
    stack_.assign(slots_ + 1, 0);
    // What a level's words leave depends on the earlier words alone
    // where every slot draws on one run: only there are dead ends kept.
    keepDead_ = runs_ == 1 && DeadEndSlots > 0;

    // Level 0: every candidate of a run's length that fits, ascending
    // (a fixed word may have taken letters that the filter allowed).
    uint32_t *list = lists_.data();
    uint32_t *at = runAt_.data();
    uint32_t kept = 0;
    for (int r = 0; r < runs_; r++) {
        at[r] = kept;
        for (uint32_t i = 0; i < n; i++) {
            if ((runLength_[r] == 0 || c_.length[i] == runLength_[r]) &&
                Excess(c_.counts[i], q) <= blanks)
                list[kept++] = i;
        }
    }
    at[runs_] = kept;
    return true;
}

bool PhraseWalk::Walk(uint32_t first, uint32_t last)
{
    stopped_ = false;
    walkFirst_ = first;
    walkLast_ = last;
    bool whole = Level(0, query_->q, query_->letters, query_->blanks, HashOf(query_->q));
    if (found_ != nullptr) {
        found_->fetch_add(pending_, std::memory_order_relaxed);
        pending_ = 0;
    }
    return whole;
}

bool PhraseWalk::Level(int d, const Counts &r, int rest, int blanks, uint64_t hash)
{
    const uint32_t *list = ListOf(d);
    const uint32_t *at = RunAtOf(d);
    int run = slotRun_[d];
    int after = slots_ - d - 1;
    uint32_t from = at[run], to = at[run + 1];
    uint32_t total = to - from;
    if (d == 0) {
        to = from + std::min(walkLast_, total);
        from += std::min(walkFirst_, total);
    }
    for (uint32_t p = from; p < to; p++) {
        uint32_t i = list[p];
        if (d == 0 && output_.progress != nullptr)
            output_.progress(output_.context, p - at[run], total);
        // One load a word tried, however deep: the stop is seen at once.
        if (stop_ != nullptr && stop_->load(std::memory_order_relaxed))
            return false;
        const Counts &w = c_.counts[i];
        int used = blanks == 0 ? 0 : Excess(w, r);
        Counts left = Minus(r, w);
        int leftRest = rest - (c_.length[i] - used);
        int leftBlanks = blanks - used;
        // The words after this one are no longer than it: when they
        // cannot cover what is left, neither can those after it.
        if (runLength_[run] == 0 && leftRest + leftBlanks > after * c_.length[i])
            break;
        uint64_t leftHash = used == 0 ? hash - c_.hash[i] : HashOf(left);
        stack_[d] = i;

        if (leftRest == 0 && leftBlanks == 0) {
            if (!Emit(d + 1))
                return false;
            continue;
        }
        if (after == 0)
            continue;
        if (after == 1 && leftBlanks == 0) {
            // The last word has exactly the letters left: look it up.
            uint32_t first, last;
            if (!table_.Find(c_, leftHash, left, &first, &last))
                continue;
            int e = previousSame_[d + 1];
            uint32_t least = e < 0 ? 0 : e == d ? i : stack_[e];
            for (uint32_t m = first; m < last; m++) {
                uint32_t j = table_.members[m];
                if (j < least)
                    continue;
                stack_[d + 1] = j;
                if (!Emit(d + 2))
                    return false;
            }
            continue;
        }

        // Letters left that an earlier word left too, and found no
        // phrase for from a word no later than this one: none here.
        // (Not after the first word, whose letters left seldom repeat.)
        bool dead = keepDead_ && d > 0 && after >= MEMO_LEAST_WORDS;
        if (dead && dead_.Holds(left, leftBlanks, d, leftHash, i))
            continue;

        // The next level: what still fits, from this word on in its own run.
        uint32_t *next = ListOf(d + 1);
        uint32_t *nextAt = RunAtOf(d + 1);
        uint32_t kept = 0;
        const uint8_t *needed = &neededAfter_[(size_t)d * runs_];
        for (int t = 0; t < runs_; t++) {
            nextAt[t] = kept;
            if (!needed[t])
                continue;
            uint32_t q = t == run ? p : at[t];
            uint32_t end = at[t + 1];
            // Words longer than what is left, at the run's start, cannot
            // fit here or deeper: they are not tried.
            while (q < end && c_.length[list[q]] > leftRest + leftBlanks)
                q++;
            if (runLength_[t] == 0 && after == 2 && leftBlanks == 0) {
                // The next level is the last one walked (its last word
                // is looked up) and takes the longer of two words: the
                // shorter words at the run's end are not even tried.
                int least = (leftRest + 1) / 2;
                while (end > q && c_.length[list[end - 1]] < least)
                    end--;
            }
            if (leftBlanks == 0) {
                kept = keepFitting_(list + q, list + end, c_.counts.data(), left, next, kept);
            } else {
                for (; q < end; q++) {
                    uint32_t j = list[q];
                    next[kept] = j;
                    kept += Excess(c_.counts[j], left) <= leftBlanks;
                }
            }
        }
        nextAt[runs_] = kept;
        int nextRun = slotRun_[d + 1];
        if (nextAt[nextRun] == nextAt[nextRun + 1])
            continue;
        long before = lines_;
        if (!Level(d + 1, left, leftRest, leftBlanks, leftHash))
            return false;
        if (dead && lines_ == before)
            dead_.Add(left, leftBlanks, d, leftHash, i);
    }
    return true;
}

bool PhraseWalk::Emit(int depth)
{
    lines_++;
    uint32_t words[SEARCH_MAX_LETTERS + 1];
    int n = LineWords(depth, words);
    if (ranked_ != nullptr) {
        uint32_t cost = 0;
        for (int k = 0; k < n; k++)
            cost += c_.cost[words[k]];
        const uint32_t *order;
        if (!ranked_->known->Find(words, n, &order))
            cost |= SEARCH_NOT_KNOWN;
        ranked_->lines->Add(words, n, cost, ranked_->block);
        if (found_ != nullptr && ++pending_ == FOUND_BATCH) {
            found_->fetch_add(pending_, std::memory_order_relaxed);
            pending_ = 0;
        }
        return true;
    }
    char line[LINE_SIZE + TEXT_PADDING];
    size_t size = RenderLine(c_, words, n, query_->given, query_->givenBlanks, line);
    if (!output_.line(output_.context, line, size))
        stopped_ = true;
    return !stopped_;
}

int PhraseWalk::LineWords(int depth, uint32_t *words)
{
    const int32_t fixedWord = query_->fixed;
    const std::vector<int> &fullPattern = query_->pattern;
    int n = 0;
    for (int k = 0; k < depth; k++)
        words[n++] = stack_[k];
    if (fullPattern.empty()) {
        // Alphabetical order: the walk took them longest first.
        if (fixedWord >= 0)
            words[n++] = (uint32_t)fixedWord;
        for (int k = 1; k < n; k++) {
            uint32_t word = words[k];
            int m = k;
            while (m > 0 && c_.rank[words[m - 1]] > c_.rank[word]) {
                words[m] = words[m - 1];
                m--;
            }
            words[m] = word;
        }
    } else if (fixedWord >= 0) {
        words[n++] = (uint32_t)fixedWord;
        // Each pattern place takes the least word of its length left.
        uint32_t placed[SEARCH_MAX_LETTERS + 1];
        bool taken[SEARCH_MAX_LETTERS + 1] = {};
        for (int k = 0; k < n; k++) {
            int best = -1;
            for (int m = 0; m < n; m++) {
                if (!taken[m] && c_.length[words[m]] == fullPattern[k] &&
                    (best < 0 || words[m] < words[best]))
                    best = m;
            }
            assert(best >= 0);
            taken[best] = true;
            placed[k] = words[best];
        }
        memcpy(words, placed, sizeof(uint32_t) * n);
    }
    return n;
}

}  // namespace search
