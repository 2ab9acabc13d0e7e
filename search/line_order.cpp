// Word kinds and how an order of them reads.
#include "search/line_order.h"

#include <string.h>

#include <algorithm>
#include <vector>

namespace search {

uint8_t KindOf(const char *text, size_t n)
{
    static const char *const articles[] = {"THE",   "A",     "AN",    "MY",    "YOUR", "HIS",
                                           "HER",   "ITS",   "OUR",   "THEIR", "THIS", "THAT",
                                           "THESE", "THOSE", "EVERY", "EACH",  "NO"};
    static const char *const prepositions[] = {"OF",  "IN",    "ON",   "AT",   "TO",   "FOR",
                                               "BY",  "WITH",  "FROM", "INTO", "OVER", "UNDER",
                                               "OFF", "ABOUT", "AS",   "UP",   "OUT"};
    static const char *const conjunctions[] = {"AND", "OR", "BUT", "NOR"};
    if (n > 5)
        return WORD_CONTENT;  // longer than any of them: most words stop here
    auto in = [&](const char *const *words, size_t count) {
        for (size_t k = 0; k < count; k++) {
            if (words[k][0] == text[0] && strncmp(words[k], text, n) == 0 && words[k][n] == '\0')
                return true;
        }
        return false;
    };
    if (in(articles, sizeof articles / sizeof *articles))
        return WORD_ARTICLE;
    if (in(prepositions, sizeof prepositions / sizeof *prepositions))
        return WORD_PREPOSITION;
    if (in(conjunctions, sizeof conjunctions / sizeof *conjunctions))
        return WORD_CONJUNCTION;
    return WORD_CONTENT;
}

int OrderPenalty(const Candidates &c, const uint32_t *words, int n)
{
    int penalty = 0;
    for (int k = 0; k < n; k++) {
        uint8_t kind = c.kind[words[k]];
        uint8_t next = k + 1 < n ? c.kind[words[k + 1]] : (uint8_t)WORD_CONTENT;
        bool last = k + 1 == n;
        if (kind == WORD_ARTICLE)
            penalty += last ? 4 : next != WORD_CONTENT ? 2 : k == 0 ? -1 : 0;
        else if (kind == WORD_CONJUNCTION)
            penalty += k == 0 || last ? 4 : next == WORD_CONJUNCTION ? 2 : 0;
        else if (kind == WORD_PREPOSITION)
            penalty += last ? 1 : next == WORD_CONJUNCTION ? 1 : 0;
    }
    return penalty;
}

int ArrangeLine(const Candidates &c, const std::vector<int> &pattern, KnownPhrases *known,
                uint32_t *words, int n, uint32_t cost)
{
    const uint32_t *order = nullptr;
    if ((cost & SEARCH_NOT_KNOWN) == 0 && known->Find(words, n, &order)) {
        bool fits = true;
        for (int k = 0; k < n && !pattern.empty(); k++)
            fits &= c.length[order[k]] == pattern[k];
        if (fits) {
            memcpy(words, order, sizeof(uint32_t) * n);
            return n;
        }
    }
    if (pattern.empty() || n < 2)
        return n;
    // Only words of one length trade places; each arrangement of them is
    // tried, up to a bound, from the alphabetical one on.
    bool repeats = false;
    for (int k = 0; k < n && !repeats; k++)
        for (int m = k + 1; m < n && !repeats; m++)
            repeats = c.length[words[k]] == c.length[words[m]];
    if (!repeats)
        return n;
    uint32_t best[SEARCH_MAX_LETTERS + 1], trial[SEARCH_MAX_LETTERS + 1];
    memcpy(best, words, sizeof(uint32_t) * n);
    memcpy(trial, words, sizeof(uint32_t) * n);
    int bestPenalty = OrderPenalty(c, words, n);
    int tries = 0;
    // Permute within each length: the next arrangement in turn, as an
    // odometer over the slots of each length.
    std::vector<int> byLength[SEARCH_MAX_LETTERS + 1];
    for (int k = 0; k < n; k++)
        byLength[c.length[words[k]]].push_back(k);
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
        int penalty = OrderPenalty(c, trial, n);
        if (penalty < bestPenalty) {
            bestPenalty = penalty;
            memcpy(best, trial, sizeof(uint32_t) * n);
        }
    }
    memcpy(words, best, sizeof(uint32_t) * n);
    return n;
}

}  // namespace search
