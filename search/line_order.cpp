// Word kinds and how an order of them reads.
#include "search/line_order.h"

#include <string.h>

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

}  // namespace search
