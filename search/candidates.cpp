// Filtering a list into a query's candidates, and spelling their lines.
#include "search/candidates.h"

#include <string.h>

#include <algorithm>
#include <numeric>

#include "search/line_order.h"
#include "search/word_index.h"

namespace search {

namespace {

// The set bits of x, but 3 for any more: no query has more than two blanks,
// and this needs no popcount instruction.
inline int BitsUpToThree(unsigned x)
{
    unsigned one = x & (x - 1), two = one & (one - 1);
    return (x != 0) + (one != 0) + (two != 0);
}

// Counts a word's letters that are not among the given ones: with one vector
// compare for each given letter when the word fits in one load, else with a
// table.
class LetterTest {
public:
    explicit LetterTest(const Counts &q)
    {
        for (int c = 0; c < 256; c++) {
            unsigned letter = (unsigned)(c | 0x20) - 'a';
            notGiven_[c] = letter < SEARCH_ALPHABET && q.n[letter] == 0;
        }
#if defined(SEARCH_SSE2)
        for (int k = 0; k < SEARCH_ALPHABET; k++) {
            if (q.n[k] != 0)
                given_[distinct_++] = _mm_set1_epi8((char)('a' + k));
        }
#endif
    }

    // The letters of word[0..n-1] not given; the list's text ends at `end`,
    // so a 16-byte load is used only where it stays inside.
    int Missing(const unsigned char *word, int n, const unsigned char *end) const
    {
#if defined(SEARCH_SSE2)
        if (n <= 16 && end - word >= 16) {
            __m128i v = _mm_or_si128(_mm_loadu_si128((const __m128i *)word), _mm_set1_epi8(0x20));
            __m128i found = _mm_setzero_si128();
            for (int k = 0; k < distinct_; k++)
                found = _mm_or_si128(found, _mm_cmpeq_epi8(v, given_[k]));
            return BitsUpToThree(~(unsigned)_mm_movemask_epi8(found) & ((1u << n) - 1));
        }
#else
        (void)end;  // the table reads no byte past the word
#endif
        int missing = 0;
        for (int i = 0; i < n; i++)
            missing += notGiven_[word[i]];
        return missing;
    }

private:
    uint8_t notGiven_[256];
#if defined(SEARCH_SSE2)
    __m128i given_[SEARCH_ALPHABET];
    int distinct_ = 0;
#endif
};

}  // namespace

bool TextLess(const Candidates &c, uint32_t a, uint32_t b)
{
    int order = memcmp(c.Text(a), c.Text(b), std::min(c.length[a], c.length[b]));
    return order != 0 ? order < 0 : c.length[a] < c.length[b];
}

bool TextSame(const Candidates &c, uint32_t a, uint32_t b)
{
    return c.length[a] == c.length[b] && memcmp(c.Text(a), c.Text(b), c.length[a]) == 0;
}

Counts CountsOf(const SearchLetters &letters)
{
    Counts q;
    memset(&q, 0, sizeof q);
    memcpy(q.n, letters.counts, SEARCH_ALPHABET);
    return q;
}

// Puts the words found, in the list's order, into the walk's: each once,
// longest first, alphabetical within a length, with its alphabetical rank.
static void PutInWalkOrder(const Candidates &c, Candidates *out)
{
    // Lists are usually sorted already; sort and drop repeats only when not.
    size_t count = c.Count();
    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    bool sorted = true;
    for (size_t i = 1; i < count && sorted; i++)
        sorted = TextLess(c, (uint32_t)(i - 1), (uint32_t)i);
    if (!sorted) {
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return TextLess(c, a, b); });
        order.erase(std::unique(order.begin(), order.end(),
                                [&](uint32_t a, uint32_t b) { return TextSame(c, a, b); }),
                    order.end());
    }

    std::vector<uint32_t> rank(count);
    for (size_t i = 0; i < order.size(); i++)
        rank[order[i]] = (uint32_t)i;
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return c.length[a] > c.length[b]; });

    out->counts.resize(order.size());
    out->length.resize(order.size());
    out->hash.resize(order.size());
    out->textAt.resize(order.size());
    out->rank.resize(order.size());
    out->line.resize(order.size());
    out->frequency.resize(order.size());
    out->text.clear();
    for (size_t i = 0; i < order.size(); i++) {
        uint32_t from = order[i];
        out->counts[i] = c.counts[from];
        out->length[i] = c.length[from];
        out->hash[i] = HashOf(c.counts[from]);
        out->rank[i] = rank[from];
        out->line[i] = c.line[from];
        out->frequency[i] = c.frequency[from];
        out->textAt[i] = (uint32_t)out->text.size();
        out->text.append(c.Text(from), c.length[from]);
    }
    out->text.append(TEXT_PADDING, ' ');
}

WordCounts FilterCandidates(const WordList &list, const Counts &q, int blanks, const bool *lengthOk,
                            Candidates *out)
{
    LetterTest test(q);
    const unsigned char *text = (const unsigned char *)list.text;
    const unsigned char *end = text + list.size;
    Candidates c;
    uint32_t allowed = 0;
    for (int k = 0; k < SEARCH_ALPHABET; k++)
        allowed |= q.n[k] != 0 ? LetterBit((unsigned char)('a' + k)) : 0;
    WordCounts counts =
        ScanWordsWithin(list, allowed, blanks, lengthOk, [&](const WordChunk &chunk) {
            for (int k = 0; k < chunk.count; k++) {
                const unsigned char *word = text + chunk.start[k];
                int n = chunk.length[k];
                if (test.Missing(word, n, end) > blanks)
                    continue;
                Counts letters;
                memset(&letters, 0, sizeof letters);
                for (int i = 0; i < n; i++)
                    letters.n[(word[i] | 0x20) - 'a']++;
                if (Excess(letters, q) > blanks)
                    continue;
                c.textAt.push_back((uint32_t)c.text.size());
                for (int i = 0; i < n; i++)
                    c.text.push_back(Upper((char)word[i]));
                c.counts.push_back(letters);
                c.length.push_back((uint8_t)n);
                c.line.push_back(chunk.line[k]);
                c.frequency.push_back(chunk.frequency[k]);
            }
        });
    PutInWalkOrder(c, out);
    return counts;
}

void Weigh(const WordList &list, const WordCounts &counts, const Ranking &ranking, Candidates *c)
{
    size_t n = c->Count();
    std::vector<const char *> text(n);
    for (size_t i = 0; i < n; i++)
        text[i] = c->Text((uint32_t)i);
    c->cost.resize(n);
    ranking.Costs(list, counts, n, text.data(), c->length.data(), c->line.data(),
                  c->frequency.data(), c->cost.data());
    c->kind.resize(n);
    c->byRank.resize(n);
    for (size_t i = 0; i < n; i++) {
        c->kind[i] = KindOf(text[i], c->length[i]);
        c->byRank[c->rank[i]] = (uint32_t)i;
    }
}

int32_t FindByText(const Candidates &c, const char *word, size_t n)
{
    size_t lo = 0, hi = c.byRank.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        uint32_t i = c.byRank[mid];
        size_t m = std::min<size_t>(n, c.length[i]);
        int order = 0;
        for (size_t k = 0; k < m && order == 0; k++)
            order = (unsigned char)c.Text(i)[k] - (unsigned char)Upper(word[k]);
        if (order == 0)
            order = (int)c.length[i] - (int)n;
        if (order == 0)
            return (int32_t)i;
        if (order < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -1;
}

Counts LettersOf(const Candidates &c, const uint32_t *words, int n)
{
    Counts used;
    memset(&used, 0, sizeof used);
    for (int k = 0; k < n; k++) {
        for (int i = 0; i < SEARCH_ALPHABET; i++)
            used.n[i] = (uint8_t)(used.n[i] + c.counts[words[k]].n[i]);
    }
    return used;
}

size_t RenderLine(const Candidates &c, const uint32_t *words, int n, const Counts &given,
                  int blanks, char *line)
{
    // Words are copied 16 bytes at a time (the text is padded for it).
    size_t size = 0;
    for (int k = 0; k < n; k++) {
        const char *text = c.Text(words[k]);
        size_t length = c.length[words[k]];
        for (size_t at = 0; at < length; at += TEXT_PADDING)
            memcpy(line + size + at, text + at, TEXT_PADDING);
        size += length;
        line[size++] = ' ';
    }
    if (n > 0)
        size--;
    if (blanks > 0) {
        Counts extra = Minus(LettersOf(c, words, n), given);
        for (size_t at = size; at-- > 0;) {
            unsigned letter = (unsigned)(line[at] - 'A');
            if (letter < SEARCH_ALPHABET && extra.n[letter] > 0) {
                extra.n[letter]--;
                line[at] = (char)(line[at] | 0x20);
            }
        }
    }
    return size;
}

int32_t FindCandidate(const Candidates &c, const std::string &word)
{
    for (uint32_t i = 0; i < c.Count(); i++) {
        if (c.length[i] == word.size() && memcmp(c.Text(i), word.data(), word.size()) == 0)
            return (int32_t)i;
    }
    return -1;
}

std::string UpperCased(const std::string &word)
{
    std::string out = word;
    for (char &ch : out)
        ch = Upper(ch);
    return out;
}

}  // namespace search
