// A ranked search's lines, kept compactly in the order found and sorted,
// best first, once the walk is over.
#ifndef UNMUDDLE_SEARCH_RANKED_LINES_H
#define UNMUDDLE_SEARCH_RANKED_LINES_H

#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "search/search_types.h"

#define RANK_CHUNK_BITS 16  // a ranked search keeps its lines in chunks of 2^16 16-bit words
#define RANK_CHUNK (1u << RANK_CHUNK_BITS)
#define KEY_PART_BITS 16          // a ranked line's key: which thread's lines hold it
#define KEY_AT_BITS 48            // and where among them, in 16-bit words
#define RANK_FIRST_CHUNK_BITS 11  // the first chunk: 2^11 16-bit words, each next one twice that
#define COUNTING_SPAN (1u << 16)  // costs a ranked search's lines are sorted by counting over

namespace search {

// The lines of a ranked search, kept compactly, in the order found: each its
// count of words, its cost, and its words' candidate numbers (16 bits each
// where the candidates allow), in chunks that are never moved, with where
// each run of first words began (which orders the lines of several
// threads). A limit keeps only the best lines, in memory bounded by the
// limit.
class RankedLines {
public:
    // A line: which part (of several threads' lines) holds it, and where.
    // Eight bytes, as a search sorts one for each of its lines; the place is
    // wide enough for any store that fits in memory (Add checks it).
    struct Key {
        uint64_t part : KEY_PART_BITS;
        uint64_t at : KEY_AT_BITS;  // into the chunks: chunk << RANK_CHUNK_BITS | place
    };

    // chunkWords: the most 16-bit words a chunk holds, for a test to reach
    // many chunks with few lines; at least the longest line's.
    RankedLines(size_t candidates, long limit, size_t chunkWords = RANK_CHUNK)
        : wide_(candidates > 0xFFFF), limit_(limit), chunkWords_(chunkWords), keepAt_(KeepAt(limit))
    {
    }

    void Add(const uint32_t *words, int n, uint32_t cost, uint16_t block)
    {
        size_t need = LINE_HEADER + (size_t)n * (wide_ ? 2 : 1);
        if (chunks_.empty() || used_ + need > Capacity(chunks_.size() - 1)) {
            if (!chunks_.empty() && used_ < Capacity(chunks_.size() - 1))
                chunks_.back()[used_] = CHUNK_END;
            // A chunk number beyond the key's would name an earlier chunk.
            if (chunks_.size() >= (uint64_t)1 << (KEY_AT_BITS - RANK_CHUNK_BITS))
                throw std::bad_alloc();
            chunks_.emplace_back(new uint16_t[Capacity(chunks_.size())]);
            used_ = 0;
        }
        uint64_t at = End();
        if (blocks_.empty() || blocks_.back().block != block)
            blocks_.push_back(BlockStart{at, block});
        uint16_t *p = chunks_.back().get() + used_;
        p[0] = (uint16_t)n;
        p[1] = (uint16_t)cost;
        p[2] = (uint16_t)(cost >> 16);
        for (int k = 0; k < n; k++) {
            if (wide_) {
                p[LINE_HEADER + 2 * k] = (uint16_t)words[k];
                p[LINE_HEADER + 1 + 2 * k] = (uint16_t)(words[k] >> 16);
            } else {
                p[LINE_HEADER + k] = (uint16_t)words[k];
            }
        }
        // The range of costs, known phrases apart, for a counting sort.
        Range &range = ranges_[cost >> 31];
        range.least = std::min(range.least, cost);
        range.most = std::max(range.most, cost);
        used_ += need;
        lines_++;
        if (lines_ >= keepAt_)
            Keep((size_t)limit_);
    }

    // The lines kept.
    size_t Count() const { return lines_; }

    // How often a limit made it keep only the best lines (for tests).
    size_t Compactions() const { return compactions_; }

    // The lines of all parts, best first, ties in the order found (by runs of
    // first words, then within each run); only the best `count` when count
    // is not 0.
    static std::vector<Key> Sorted(const std::vector<const RankedLines *> &parts, size_t count);

    uint32_t Cost(const Key &key) const
    {
        const uint16_t *p = At(key.at);
        return (uint32_t)p[1] | (uint32_t)p[2] << 16;
    }

    // Asks for a line ahead of Words(): the lines in cost order are spread
    // over the chunks, and a wait for memory at each costs more than writing
    // it out.
    void Prefetch(const Key &key) const { __builtin_prefetch(At(key.at)); }

    // The line's words, into out[0..most-1]; a line holds no more words
    // than a query has letters, and out is never written past `most`.
    int Words(const Key &key, uint32_t *out, int most) const
    {
        const uint16_t *p = At(key.at) + LINE_HEADER;
        int n = std::min<int>(p[-LINE_HEADER], most);
        for (int k = 0; k < n; k++)
            out[k] = wide_ ? (uint32_t)p[2 * k] | (uint32_t)p[2 * k + 1] << 16 : p[k];
        return n;
    }

private:
    enum { LINE_HEADER = 3 };  // 16-bit words before a line's candidates: count, cost

    struct BlockStart {
        uint64_t at;  // the first line of the run
        uint16_t block;
    };

    struct Range {
        uint32_t least = UINT32_MAX, most = 0;

        void Join(const Range &other)
        {
            least = std::min(least, other.least);
            most = std::max(most, other.most);
        }
        uint32_t Span() const { return least <= most ? most - least + 1 : 0; }
    };

    const uint16_t *At(uint64_t at) const
    {
        return chunks_[at >> RANK_CHUNK_BITS].get() + (at & (RANK_CHUNK - 1));
    }

    // Where the next line would go.
    uint64_t End() const
    {
        return chunks_.empty() ? 0 : (uint64_t)(chunks_.size() - 1) << RANK_CHUNK_BITS | used_;
    }

    // Calls visit(cost, at) for each line from `from` up to `to`, in the
    // order found.
    template <class Visit> void ForEach(uint64_t from, uint64_t to, Visit visit) const
    {
        size_t at = from & (RANK_CHUNK - 1);
        for (size_t chunk = from >> RANK_CHUNK_BITS; chunk < chunks_.size(); chunk++, at = 0) {
            const uint16_t *p = chunks_[chunk].get();
            size_t end = chunk + 1 == chunks_.size() ? used_ : Capacity(chunk);
            for (; at < end && p[at] != CHUNK_END;
                 at += LINE_HEADER + (size_t)p[at] * (wide_ ? 2 : 1)) {
                uint64_t here = (uint64_t)chunk << RANK_CHUNK_BITS | at;
                if (here == to)
                    return;
                visit((uint32_t)p[at + 1] | (uint32_t)p[at + 2] << 16, here);
            }
        }
    }

    // The first chunks are small, so a search of few lines asks for little.
    size_t Capacity(size_t chunk) const
    {
        size_t usual = chunk >= RANK_CHUNK_BITS - RANK_FIRST_CHUNK_BITS
                           ? RANK_CHUNK
                           : (size_t)1 << (RANK_FIRST_CHUNK_BITS + chunk);
        return std::min(usual, chunkWords_);
    }

    // Keeps only the best `count` lines, in the order they were found.
    void Keep(size_t count);

    // How many lines a limit lets the store hold before it keeps only the
    // best: twice the limit and some, so that each compaction pays for
    // itself; no number for a limit so high that twice it would not fit.
    static size_t KeepAt(long limit)
    {
        if (limit <= 0 || (unsigned long)limit > (SIZE_MAX - 1024) / 2)
            return SIZE_MAX;
        return 2 * (size_t)limit + 1024;
    }

    enum { CHUNK_END = 0xFFFF };  // where a chunk's lines end short of its end

    std::vector<std::unique_ptr<uint16_t[]>> chunks_;
    std::vector<BlockStart> blocks_;  // where each run's lines begin, in the order found
    Range ranges_[2];                 // of known phrases' costs, and of the others'
    size_t used_ = 0;                 // of the last chunk
    size_t lines_ = 0;
    bool wide_;
    long limit_;
    size_t chunkWords_;
    size_t keepAt_;
    size_t compactions_ = 0;
};

}  // namespace search

#endif
