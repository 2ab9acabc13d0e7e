// Sorting a ranked search's lines, best first, and keeping only the best.
#include "search/ranked_lines.h"

namespace search {

std::vector<RankedLines::Key> RankedLines::Sorted(const std::vector<const RankedLines *> &parts,
                                                  size_t count)
{
    // Each run's lines, in the order found.
    struct Run {
        uint32_t part;
        uint64_t from, to;
        uint16_t block;
    };
    std::vector<Run> runs;
    Range known, other;
    size_t lines = 0;
    if (parts.size() > (size_t)1 << KEY_PART_BITS)
        throw std::length_error("more parts than a ranked line's key can name");
    for (uint32_t p = 0; p < parts.size(); p++) {
        const RankedLines &part = *parts[p];
        for (size_t b = 0; b < part.blocks_.size(); b++) {
            uint64_t to = b + 1 < part.blocks_.size() ? part.blocks_[b + 1].at : part.End();
            runs.push_back(Run{p, part.blocks_[b].at, to, part.blocks_[b].block});
        }
        known.Join(part.ranges_[0]);
        other.Join(part.ranges_[1]);
        lines += part.lines_;
    }
    std::sort(runs.begin(), runs.end(),
              [](const Run &a, const Run &b) { return a.block < b.block; });
    std::vector<Key> keys;
    // Costs span a small range, as a line's few words each cost at most
    // 16 bits: each line goes straight to its place, found by counting
    // the lines of each cost, in the order found within one cost.
    uint32_t knownSpan = known.Span(), span = knownSpan + other.Span();
    if (span <= COUNTING_SPAN) {
        auto bucket = [&](uint32_t cost) {
            return cost >> 31 == 0 ? cost - known.least : knownSpan + (cost - other.least);
        };
        std::vector<uint32_t> place(span + 1, 0);
        for (const RankedLines *part : parts)
            part->ForEach(0, part->End(),
                          [&](uint32_t cost, uint64_t) { place[bucket(cost) + 1]++; });
        for (uint32_t b = 0; b < span; b++)
            place[b + 1] += place[b];
        keys.resize(lines);
        for (const Run &run : runs)
            parts[run.part]->ForEach(run.from, run.to, [&](uint32_t cost, uint64_t at) {
                keys[place[bucket(cost)]++] = Key{run.part, at};
            });
    } else {
        keys.reserve(lines);
        for (const Run &run : runs)
            parts[run.part]->ForEach(run.from, run.to, [&](uint32_t, uint64_t at) {
                keys.push_back(Key{run.part, at});
            });
        std::stable_sort(keys.begin(), keys.end(), [&](const Key &a, const Key &b) {
            return parts[a.part]->Cost(a) < parts[b.part]->Cost(b);
        });
    }
    if (count > 0 && count < keys.size())
        keys.resize(count);
    return keys;
}

void RankedLines::Keep(size_t count)
{
    std::vector<Key> best = Sorted({this}, count);
    std::sort(best.begin(), best.end(), [](const Key &a, const Key &b) { return a.at < b.at; });
    RankedLines kept(wide_ ? 0x10000 : 0, 0, chunkWords_);
    uint32_t words[SEARCH_MAX_LETTERS + 1];
    size_t run = 0;
    for (const Key &key : best) {
        while (run + 1 < blocks_.size() && blocks_[run + 1].at <= key.at)
            run++;
        int n = Words(key, words, SEARCH_MAX_LETTERS + 1);
        kept.Add(words, n, Cost(key), blocks_[run].block);
    }
    chunks_.swap(kept.chunks_);
    blocks_.swap(kept.blocks_);
    used_ = kept.used_;
    lines_ = best.size();
    ranges_[0] = kept.ranges_[0];
    ranges_[1] = kept.ranges_[1];
    compactions_++;
}

}  // namespace search
