// The searches: candidates filtered once per query, then a depth-first walk
// that hands each level only the candidates that still fit the letters left,
// and finds the last word of a phrase in a table of letter-count vectors
// instead of trying every candidate.
#include "search/search.h"
#include "search/word_index.h"

#include <assert.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <stdexcept>
#include <system_error>
#include <thread>
#if defined(__linux__)
#include <sched.h>
#endif
#if defined(SEARCH_SSE2)
#include <immintrin.h>
// glibc's header is C, whose _Bool clang's C++ does not take.
#if defined(__GLIBC__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>  // what the C library found at start
#endif
#endif
#define SEARCH_THREADS 1  // long phrases are walked by several threads

#define COUNTS_SIZE 32                          // a count vector: 26 letters, padded
#define LINE_SIZE (2 * SEARCH_MAX_LETTERS + 1)  // the longest line: one-letter words and spaces
#define TEXT_PADDING 16                         // bytes a word is copied in
#define PARALLEL_SLOTS 4                 // phrases of this many words or more are walked by threads
#define PARALLEL_WORKERS 6               // threads at most, besides the one that writes
#define PARALLEL_FIRST_WORDS 700         // first words that repay threads, in today's order
#define RANKED_PARALLEL_FIRST_WORDS 400  // and ranked, where no thread waits for another
#define RANKED_GROW_MS 50                // a ranked walk this long takes every core
#define SHARED_WRITE_LINES 65536         // ranked lines that repay threads to put them into words
#define WRITE_BATCH 4096                 // lines put into words at a time, by one thread
#define BLOCKS_PER_WORKER 8              // runs of first words shared out, for each thread
#define BLOCK_BUFFER 65536               // a run's lines kept while earlier runs are written
#define BLOCK_WINDOW 2                   // runs walked ahead of the one written, for each thread
#define ARRANGEMENTS 120                 // orders of words of one length tried for a ranked line
#define FOUND_BATCH 1024    // ranked lines counted before they are added to the shared count
#define RANK_CHUNK_BITS 16  // a ranked search keeps its lines in chunks of 2^16 16-bit words
#define RANK_CHUNK (1u << RANK_CHUNK_BITS)
#define KEY_PART_BITS 16          // a ranked line's key: which thread's lines hold it
#define KEY_AT_BITS 48            // and where among them, in 16-bit words
#define RANK_FIRST_CHUNK_BITS 11  // the first chunk: 2^11 16-bit words, each next one twice that
#define COUNTING_SPAN (1u << 16)  // costs a ranked search's lines are sorted by counting over
#define PREFETCH_LINES 8          // lines asked for ahead of their writing
#define MEMO_LEAST_WORDS 2        // dead ends are kept for this many words to come or more
#define MEMO_FIRST_SLOTS 256      // and at first
#define MEMO_SLOTS 8192           // dead ends a walk keeps at most, all levels' (a power of two)

namespace {

// How often each letter occurs, one byte a letter (a query holds at most
// SEARCH_MAX_LETTERS, so no count overflows a byte or its top bit).
struct alignas(16) Counts {
    uint8_t n[COUNTS_SIZE];
};

// Letter weights of an additive hash: the hash of a difference of two count
// vectors is the difference of their hashes.
const uint64_t LETTER_KEYS[SEARCH_ALPHABET] = {
    0x9E3779B97F4A7C15u, 0xBF58476D1CE4E5B9u, 0x94D049BB133111EBu, 0xD6E8FEB86659FD93u,
    0xA0761D6478BD642Fu, 0xE7037ED1A0B428DBu, 0x8EBC6AF09C88C6E3u, 0x589965CC75374CC3u,
    0x1D8E4E27C47D124Fu, 0xC2B2AE3D27D4EB4Fu, 0x165667B19E3779F9u, 0xD3A2646C9E3779B9u,
    0xFF51AFD7ED558CCDu, 0xC4CEB9FE1A85EC53u, 0x2545F4914F6CDD1Du, 0x9FB21C651E98DF25u,
    0xB492B66FBE98F273u, 0x9AE16A3B2F90404Fu, 0xCBF29CE484222325u, 0x87C37B91114253D5u,
    0x4CF5AD432745937Fu, 0x52DCE729DA3ED6C1u, 0xE6546B64A8F1CF8Bu, 0x6C62272E07BB0142u,
    0xA5A5A5A5C3C3C3C3u, 0x3C6EF372FE94F82Bu,
};

uint64_t HashOf(const Counts &c)
{
    uint64_t h = 0;
    for (int k = 0; k < SEARCH_ALPHABET; k++)
        h += c.n[k] * LETTER_KEYS[k];
    return h;
}

#if defined(SEARCH_SSE2)

// c <= r in every letter.
inline bool FitsExactly(const Counts &c, const Counts &r)
{
    __m128i c0 = _mm_load_si128((const __m128i *)c.n),
            c1 = _mm_load_si128((const __m128i *)c.n + 1);
    __m128i r0 = _mm_load_si128((const __m128i *)r.n),
            r1 = _mm_load_si128((const __m128i *)r.n + 1);
    __m128i over = _mm_or_si128(_mm_subs_epu8(c0, r0), _mm_subs_epu8(c1, r1));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xFFFF;
}

// The letters of c beyond those of r, summed: what blanks must stand for.
inline int Excess(const Counts &c, const Counts &r)
{
    __m128i c0 = _mm_load_si128((const __m128i *)c.n),
            c1 = _mm_load_si128((const __m128i *)c.n + 1);
    __m128i r0 = _mm_load_si128((const __m128i *)r.n),
            r1 = _mm_load_si128((const __m128i *)r.n + 1);
    __m128i over = _mm_add_epi8(_mm_subs_epu8(c0, r0), _mm_subs_epu8(c1, r1));
    __m128i sums = _mm_sad_epu8(over, _mm_setzero_si128());
    return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
}

// max(r - c, 0) in every letter.
inline Counts Minus(const Counts &r, const Counts &c)
{
    Counts out;
    __m128i c0 = _mm_load_si128((const __m128i *)c.n),
            c1 = _mm_load_si128((const __m128i *)c.n + 1);
    __m128i r0 = _mm_load_si128((const __m128i *)r.n),
            r1 = _mm_load_si128((const __m128i *)r.n + 1);
    _mm_store_si128((__m128i *)out.n, _mm_subs_epu8(r0, c0));
    _mm_store_si128((__m128i *)out.n + 1, _mm_subs_epu8(r1, c1));
    return out;
}

inline bool Same(const Counts &a, const Counts &b)
{
    __m128i a0 = _mm_load_si128((const __m128i *)a.n),
            a1 = _mm_load_si128((const __m128i *)a.n + 1);
    __m128i b0 = _mm_load_si128((const __m128i *)b.n),
            b1 = _mm_load_si128((const __m128i *)b.n + 1);
    __m128i eq = _mm_and_si128(_mm_cmpeq_epi8(a0, b0), _mm_cmpeq_epi8(a1, b1));
    return _mm_movemask_epi8(eq) == 0xFFFF;
}

#else

inline bool FitsExactly(const Counts &c, const Counts &r)
{
    unsigned over = 0;
    for (int k = 0; k < COUNTS_SIZE; k++)
        over |= c.n[k] > r.n[k];
    return over == 0;
}

inline int Excess(const Counts &c, const Counts &r)
{
    int over = 0;
    for (int k = 0; k < COUNTS_SIZE; k++)
        over += c.n[k] > r.n[k] ? c.n[k] - r.n[k] : 0;
    return over;
}

inline Counts Minus(const Counts &r, const Counts &c)
{
    Counts out;
    for (int k = 0; k < COUNTS_SIZE; k++)
        out.n[k] = (uint8_t)(r.n[k] > c.n[k] ? r.n[k] - c.n[k] : 0);
    return out;
}

inline bool Same(const Counts &a, const Counts &b)
{
    return memcmp(a.n, b.n, COUNTS_SIZE) == 0;
}

#endif

// Copies to next[kept...] the words of [from, to) whose letters are all
// among left's; returns kept and the words copied. The walk's innermost
// loop: with AVX2 a word's 32 counts are held to left's in one compare.
typedef uint32_t (*KeepFittingFunction)(const uint32_t *from, const uint32_t *to,
                                        const Counts *counts, const Counts &left, uint32_t *next,
                                        uint32_t kept);

uint32_t KeepFittingNarrow(const uint32_t *from, const uint32_t *to, const Counts *counts,
                           const Counts &left, uint32_t *next, uint32_t kept)
{
    for (; from < to; from++) {
        uint32_t j = *from;
        next[kept] = j;
        kept += FitsExactly(counts[j], left);
    }
    return kept;
}

#if defined(SEARCH_SSE2)
__attribute__((target("avx2"))) uint32_t KeepFittingWide(const uint32_t *from, const uint32_t *to,
                                                         const Counts *counts, const Counts &left,
                                                         uint32_t *next, uint32_t kept)
{
    __m256i r = _mm256_loadu_si256((const __m256i *)left.n);
    for (; from < to; from++) {
        uint32_t j = *from;
        __m256i over = _mm256_subs_epu8(_mm256_loadu_si256((const __m256i *)counts[j].n), r);
        next[kept] = j;
        kept += _mm256_testz_si256(over, over);
    }
    return kept;
}
#endif

// AVX2 where the processor has it, asked once. The C library's answer costs
// nothing; __builtin_cpu_supports links in a probe of the processor at every
// start, so it is asked only where the C library cannot say.
KeepFittingFunction KeepFittingFor()
{
#if defined(SEARCH_SSE2) && defined(CPU_FEATURE_ACTIVE)
    static const KeepFittingFunction chosen =
        CPU_FEATURE_ACTIVE(AVX2) ? KeepFittingWide : KeepFittingNarrow;
#elif defined(SEARCH_SSE2)
    static const KeepFittingFunction chosen = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"))
                                                  ? KeepFittingWide
                                                  : KeepFittingNarrow;
#else
    static const KeepFittingFunction chosen = KeepFittingNarrow;
#endif
    return chosen;
}

inline char Upper(char c)
{
    return (char)(c & ~0x20);
}

// The list's words that can take part in one query, each once, longest
// first and alphabetical among one length, with what the walk needs of each.
// That order lets the walk stop early: the words after one are no longer.
struct Candidates {
    std::vector<Counts> counts;
    std::vector<uint8_t> length;
    std::vector<uint64_t> hash;
    std::vector<uint32_t> textAt;   // into text
    std::vector<uint32_t> rank;     // place in alphabetical order
    std::vector<uint32_t> line;     // in the list
    std::vector<double> frequency;  // the list's count for it, or 0
    std::string text;               // the words upper-cased, back to back
    // Set for a ranked search only (Weigh):
    std::vector<uint16_t> cost;    // how uncommon (Ranking)
    std::vector<uint8_t> kind;     // WORD_* below, for the order of words
    std::vector<uint32_t> byRank;  // candidate numbers in alphabetical order

    size_t Count() const { return length.size(); }
    const char *Text(uint32_t i) const { return text.data() + textAt[i]; }
};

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

// Keeps the words of allowed lengths that the letters (and blanks) can spell,
// in one pass over the list.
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
    return counts;
}

// Tells the output what the list held; false when it says to stop there.
bool Listed(const SearchOutput &output, const WordCounts &counts)
{
    return output.listed == nullptr || output.listed(output.context, counts);
}

// What a word does in a phrase, for the order of words of one length.
enum {
    WORD_CONTENT,
    WORD_ARTICLE,      // the, a, my...: comes before what it goes with
    WORD_PREPOSITION,  // of, in...: seldom ends a phrase
    WORD_CONJUNCTION,  // and, or...: stands between words
};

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

// How badly words of these kinds read in this order: an article or a
// conjunction at the end, an article before a word that is not what it
// goes with, a conjunction first; an article that opens the phrase reads
// best of all. Lower reads better.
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

// Gives each candidate its cost and kind, for a ranked search.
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

// The candidate spelled word[0..n-1] (lower-case), or -1.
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

// The letters of n words, counted.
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

// Writes the words into line, a space between them, with the letters that
// blanks stood for in lower case: given is the query's letters, and each
// letter of the line beyond them is a blank's, taken as its last copies.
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

// The letters of counts, sorted and lower-case: a known phrase's key.
std::string KeyOf(const Counts &counts)
{
    std::string key;
    for (int k = 0; k < SEARCH_ALPHABET; k++)
        key.append(counts.n[k], (char)('a' + k));
    return key;
}

// What one phrase search walks: the letters (and blanks) left for the slots,
// the slots' lengths (0 for any), a candidate every line holds besides them
// (or -1) and the pattern it was taken from (empty without one), which places
// it in the line; the query as given, which tells the blanks in a line; and
// for a ranked search, its ranking and limit.
struct PhraseQuery {
    Counts q;
    int letters = 0, blanks = 0;
    std::vector<int> slots;
    int32_t fixed = -1;
    std::vector<int> pattern;
    Counts given;
    int givenBlanks = 0;
    const std::atomic<bool> *stop = nullptr;  // SearchOptions::stop
    std::atomic<long> *found = nullptr;       // SearchOptions::found
    const Ranking *ranking = nullptr;
    long limit = -1;
};

// The known phrases among a search's lines: found by their letters, and
// kept as candidate numbers, in their own order and sorted.
class KnownPhrases {
public:
    KnownPhrases(const Candidates &c, const PhraseQuery &query)
        : c_(c), ranking_(query.ranking), given_(query.given), blanks_(query.givenBlanks)
    {
    }

    // Whether the line of n words (any order) is a known phrase; if so,
    // *order is its words in the phrase's order.
    bool Find(const uint32_t *words, int n, const uint32_t **order)
    {
        if (ranking_ == nullptr)
            return false;
        Counts extra;
        memset(&extra, 0, sizeof extra);
        if (blanks_ > 0)
            extra = Minus(LettersOf(c_, words, n), given_);
        const Entry &entry = EntryFor(extra);
        if (entry.phrases.empty())
            return false;
        uint32_t sorted[SEARCH_MAX_LETTERS + 1];
        memcpy(sorted, words, sizeof(uint32_t) * n);
        std::sort(sorted, sorted + n);
        for (const Phrase &phrase : entry.phrases) {
            if ((int)phrase.sorted.size() == n &&
                std::equal(sorted, sorted + n, phrase.sorted.begin())) {
                *order = phrase.words.data();
                return true;
            }
        }
        return false;
    }

private:
    struct Phrase {
        std::vector<uint32_t> words, sorted;
    };
    struct Entry {
        Counts extra;
        std::vector<Phrase> phrases;
    };

    const Entry &EntryFor(const Counts &extra)
    {
        for (const Entry &entry : entries_) {
            if (Same(entry.extra, extra))
                return entry;
        }
        Entry entry;
        entry.extra = extra;
        Counts all = given_;
        for (int i = 0; i < SEARCH_ALPHABET; i++)
            all.n[i] = (uint8_t)(all.n[i] + extra.n[i]);
        std::string key = KeyOf(all);
        std::vector<std::string> found;
        ranking_->Phrases(key.data(), key.size(), &found);
        for (const std::string &text : found) {
            Phrase phrase;
            size_t at = 0;
            bool whole = true;
            while (at <= text.size() && whole) {
                size_t space = text.find(' ', at);
                if (space == std::string::npos)
                    space = text.size();
                int32_t word = FindByText(c_, text.data() + at, space - at);
                whole = word >= 0;
                phrase.words.push_back((uint32_t)word);
                at = space + 1;
            }
            if (!whole)
                continue;  // a word the search does not take part (its length, say)
            phrase.sorted = phrase.words;
            std::sort(phrase.sorted.begin(), phrase.sorted.end());
            entry.phrases.push_back(phrase);
        }
        entries_.push_back(entry);
        return entries_.back();
    }

    const Candidates &c_;
    const Ranking *ranking_;
    Counts given_;
    int blanks_;
    std::vector<Entry> entries_;  // few: one per set of letters the blanks stood for
};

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

    RankedLines(size_t candidates, long limit) : wide_(candidates > 0xFFFF), limit_(limit) {}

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
        if (limit_ > 0 && lines_ >= 2 * (size_t)limit_ + 1024)
            Keep((size_t)limit_);
    }

    // The lines kept.
    size_t Count() const { return lines_; }

    // The lines of all parts, best first, ties in the order found (by runs of
    // first words, then within each run); only the best `count` when count
    // is not 0.
    static std::vector<Key> Sorted(const std::vector<const RankedLines *> &parts, size_t count)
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
    static size_t Capacity(size_t chunk)
    {
        return chunk >= RANK_CHUNK_BITS - RANK_FIRST_CHUNK_BITS
                   ? RANK_CHUNK
                   : (size_t)1 << (RANK_FIRST_CHUNK_BITS + chunk);
    }

    // Keeps only the best `count` lines, in the order they were found.
    void Keep(size_t count)
    {
        std::vector<Key> best = Sorted({this}, count);
        std::sort(best.begin(), best.end(), [](const Key &a, const Key &b) { return a.at < b.at; });
        RankedLines kept(wide_ ? 0x10000 : 0, 0);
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
    }

    enum { CHUNK_END = 0xFFFF };  // where a chunk's lines end short of its end

    std::vector<std::unique_ptr<uint16_t[]>> chunks_;
    std::vector<BlockStart> blocks_;  // where each run's lines begin, in the order found
    Range ranges_[2];                 // of known phrases' costs, and of the others'
    size_t used_ = 0;                 // of the last chunk
    size_t lines_ = 0;
    bool wide_;
    long limit_;
};

#define NOT_KNOWN SEARCH_NOT_KNOWN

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
        if ((cost & NOT_KNOWN) == 0 && known_->Find(words, n, &order)) {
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

// Candidates grouped by their letter-count vector (anagrams of each other),
// found by the vector's hash.
struct AnagramTable {
    // A slot holds its group's hash beside it, so that a miss costs one load.
    struct Slot {
        uint64_t hash;
        uint32_t group;  // group number + 1, or 0 for an empty slot
    };
    std::vector<uint32_t> members;  // candidate numbers, group by group, ascending in each
    std::vector<uint32_t> groupAt;  // first member of each group, and one past the last
    std::vector<Slot> slots;
    uint64_t mask = 0;

    void Build(const Candidates &c)
    {
        size_t n = c.Count();
        members.resize(n);
        std::iota(members.begin(), members.end(), 0u);
        std::sort(members.begin(), members.end(), [&](uint32_t a, uint32_t b) {
            if (c.hash[a] != c.hash[b])
                return c.hash[a] < c.hash[b];
            int order = memcmp(c.counts[a].n, c.counts[b].n, COUNTS_SIZE);
            return order != 0 ? order < 0 : a < b;
        });
        groupAt.clear();
        for (size_t i = 0; i < n; i++) {
            if (i == 0 || !Same(c.counts[members[i]], c.counts[members[i - 1]]))
                groupAt.push_back((uint32_t)i);
        }
        groupAt.push_back((uint32_t)n);
        size_t size = 16;
        while (size < 2 * groupAt.size())
            size *= 2;
        slots.assign(size, Slot{0, 0});
        mask = size - 1;
        for (size_t g = 0; g + 1 < groupAt.size(); g++) {
            uint64_t hash = c.hash[members[groupAt[g]]];
            uint64_t at = hash & mask;
            while (slots[at].group != 0)
                at = (at + 1) & mask;
            slots[at] = Slot{hash, (uint32_t)(g + 1)};
        }
    }

    // The group with exactly these counts, as [*first, *last), or false.
    bool Find(const Candidates &c, uint64_t hash, const Counts &counts, uint32_t *first,
              uint32_t *last) const
    {
        for (uint64_t at = hash & mask; slots[at].group != 0; at = (at + 1) & mask) {
            if (slots[at].hash != hash)
                continue;
            uint32_t g = slots[at].group - 1;
            if (Same(c.counts[members[groupAt[g]]], counts)) {
                *first = groupAt[g];
                *last = groupAt[g + 1];
                return true;
            }
        }
        return false;
    }
};

// Sets of letters left at a level, each with the earliest candidate from
// which a walk of the words still to come found no phrase in them: from any
// later one it would find none either, as it would try only some of the same
// words. One cache for all levels of a walk, of one entry a slot, made small
// on first use and grown as dead ends come, up to a bound; a newer dead end
// takes the place of an older one.
size_t DeadEndSlots = MEMO_SLOTS;  // test seam: see SetSearchDeadEnds

class DeadEnds {
public:
    bool Holds(const Counts &left, int blanks, int level, uint64_t hash, uint32_t from) const
    {
        if (slots_.empty())
            return false;
        const Counts &slot = slots_[Place(hash, level)];
        return SameSet(slot, Key(left, blanks, level, 0)) && From(slot) <= from;
    }

    void Add(const Counts &left, int blanks, int level, uint64_t hash, uint32_t from)
    {
        if (added_++ >= slots_.size() && slots_.size() < DeadEndSlots)
            Grow();
        Counts &slot = slots_[Place(hash, level)];
        Counts key = Key(left, blanks, level, from);
        if (!SameSet(slot, key) || From(slot) > from)
            slot = key;
    }

private:
    // A slot is the letters left, and in the bytes after the 26 letters the
    // blanks left (plus one, so that an empty slot is no set's), the level
    // and the earliest candidate: 32 bytes in all.
    enum { KEY_BLANKS = SEARCH_ALPHABET, KEY_LEVEL, KEY_FROM };

    static Counts Key(const Counts &left, int blanks, int level, uint32_t from)
    {
        Counts key = left;
        key.n[KEY_BLANKS] = (uint8_t)(blanks + 1);
        key.n[KEY_LEVEL] = (uint8_t)level;
        memcpy(key.n + KEY_FROM, &from, sizeof from);
        return key;
    }

    static uint32_t From(const Counts &key)
    {
        uint32_t from;
        memcpy(&from, key.n + KEY_FROM, sizeof from);
        return from;
    }

    static bool SameSet(const Counts &a, const Counts &b)
    {
        return memcmp(a.n, b.n, KEY_FROM) == 0;
    }

    size_t Place(uint64_t hash, int level) const
    {
        return (hash ^ (uint64_t)level * LETTER_KEYS[0]) & (slots_.size() - 1);
    }

    void Grow()
    {
        std::vector<Counts> old;
        old.swap(slots_);
        Counts empty;
        memset(&empty, 0, sizeof empty);
        slots_.assign(
            old.empty() ? std::min<size_t>(MEMO_FIRST_SLOTS, DeadEndSlots) : 2 * old.size(), empty);
        for (const Counts &slot : old) {
            if (slot.n[KEY_BLANKS] != 0)
                slots_[Place(HashOf(slot), slot.n[KEY_LEVEL])] = slot;
        }
        added_ = 0;
    }

    std::vector<Counts> slots_;
    size_t added_ = 0;  // since the cache last grew
};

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

    bool Run(const PhraseQuery &query)
    {
        if (!Prepare(query))
            return !stopped_;
        return Walk(0, FirstWords());
    }

    // Lines go to sink, to be ranked, instead of to the output.
    void RankInto(RankedSink *sink) { ranked_ = sink; }

    // Sets the walk up; false when there is nothing to walk (the fixed word
    // alone was the phrase, and has been written, or no slot is left).
    // The query must outlive the walk.
    bool Prepare(const PhraseQuery &query)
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

    // The candidates that the first word may be.
    uint32_t FirstWords()
    {
        const uint32_t *at = RunAtOf(0);
        return at[slotRun_[0] + 1] - at[slotRun_[0]];
    }

    // Walks the phrases whose first word is one of FirstWords() first to
    // last - 1; false when the output stopped it.
    bool Walk(uint32_t first, uint32_t last)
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

private:
    uint32_t *ListOf(int d) { return lists_.data() + (size_t)d * (c_.Count() + 1); }
    uint32_t *RunAtOf(int d) { return runAt_.data() + (size_t)d * (runs_ + 1); }

    bool Level(int d, const Counts &r, int rest, int blanks, uint64_t hash)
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

    // Writes the line of stack_[0..depth-1] and the fixed word, if any.
    bool Emit(int depth)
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
                cost |= NOT_KNOWN;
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

    // The words of the line of stack_[0..depth-1] and the fixed word, if
    // any, in their order: alphabetical, or the pattern's with words of one
    // length alphabetical among themselves.
    int LineWords(int depth, uint32_t *words)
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

public:
    bool Stopped() const { return stopped_; }

private:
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

#if defined(SEARCH_THREADS)

SearchFaults Faults;          // test seam: see SetSearchFaults
int GrowMs = RANKED_GROW_MS;  // test seam: see SetSearchGrowth

// The cores this process may run on: a program held to one core by
// `taskset` or a container's limit gains nothing from threads.
int Cores()
{
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, (int)std::thread::hardware_concurrency());
}

// Starts a thread for work, or throws std::system_error as the system does
// when it has no thread to give (or the test seam says so).
template <class Work> void StartThread(std::vector<std::thread> *pool, Work work)
{
    if (Faults.threadStarts >= 0 && (int)pool->size() >= Faults.threadStarts)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    pool->emplace_back(work);
}

// The first words of a long phrase search, shared among threads in runs.
// Each run's lines are kept until every earlier run's are written, so the
// output is exactly one thread's. A run whose lines outgrow their buffer
// waits for its turn and then writes the rest itself, so memory stays
// bounded whatever the search finds. When a thread cannot be started or a
// worker runs out of memory, the calling thread walks on alone from the
// first run not wholly written, past the lines of it that were: the same
// lines again.
class ParallelWalk {
public:
    ParallelWalk(const Candidates &c, const AnagramTable &table, const SearchOutput &output)
        : c_(c), table_(table), output_(output)
    {
    }

    bool Run(const PhraseQuery &query, int workers)
    {
        // Kept for walking on alone; its output passes over the lines of a
        // run that its own thread wrote before it failed.
        SearchOutput alone = {SkipWritten, Progress, this};
        PhraseWalk first(c_, table_, alone);
        if (!first.Prepare(query))
            return !first.Stopped();
        firstWords_ = first.FirstWords();
        blocks_.assign(std::min<uint32_t>(firstWords_, (uint32_t)(workers * BLOCKS_PER_WORKER)),
                       Block());
        window_ = (uint32_t)(BLOCK_WINDOW * workers);
        std::vector<std::thread> pool;
        try {
            for (int k = 0; k < workers; k++)
                StartThread(&pool, [&] { Work(query); });
        } catch (const std::system_error &) {
            std::lock_guard<std::mutex> hold(lock_);
            failed_ = true;
        }

        bool whole = true, failed = false;
        uint32_t b = 0;
        for (; b < blocks_.size() && whole; b++) {
            std::string lines;
            {
                // A run that outgrew its buffer writes itself: its turn came
                // when the run before it was written.
                std::unique_lock<std::mutex> hold(lock_);
                changed_.wait(hold, [&] {
                    int state = blocks_[b].state;
                    return state == BLOCK_DONE || state == BLOCK_FAILED ||
                           (failed_ && state == BLOCK_WAITING);
                });
                if (blocks_[b].state != BLOCK_DONE) {
                    failed = true;
                    break;
                }
                lines.swap(blocks_[b].lines);
                whole = !blocks_[b].stopped;
            }
            if (output_.progress != nullptr)
                output_.progress(output_.context, Start(b), firstWords_);
            whole = whole && WriteLines(&blocks_[b], lines);
            // Once stopped, the next run must not see its turn come: it would
            // write lines past the stop before it saw stop_.
            std::lock_guard<std::mutex> hold(lock_);
            if (whole)
                written_ = b + 1;
            changed_.notify_all();
        }
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
            changed_.notify_all();
        }
        for (std::thread &t : pool)
            t.join();
        if (!failed)
            return whole;
        skip_ = blocks_[b].written;
        return first.Walk(Start(b), firstWords_);
    }

private:
    enum { BLOCK_WAITING, BLOCK_OUTGROWN, BLOCK_DONE, BLOCK_FAILED };

    struct Block {
        std::string lines;  // each ended by a newline
        int state = BLOCK_WAITING;
        bool stopped = false;  // the output said stop while the run wrote itself
        size_t written = 0;    // lines written, by the run's own thread once it was its turn
    };

    // What a thread's walk writes into.
    struct Collector {
        ParallelWalk *walk;
        uint32_t block;
        bool direct;  // the run's turn came: its lines go straight out
        long lines;   // handed on by this thread, for the test seam
    };

    uint32_t Start(uint32_t b) const
    {
        return (uint32_t)((uint64_t)firstWords_ * b / blocks_.size());
    }

    // Writes one line of run `block`; false when the output said stop.
    bool WriteLine(Block *block, const char *text, size_t length)
    {
        if (!output_.line(output_.context, text, length)) {
            block->stopped = true;
            return false;
        }
        block->written++;
        return true;
    }

    // Writes a run's kept lines, each ended by a newline.
    bool WriteLines(Block *block, const std::string &lines)
    {
        for (size_t at = 0; at < lines.size();) {
            size_t end = lines.find('\n', at);
            if (!WriteLine(block, lines.data() + at, end - at))
                return false;
            at = end + 1;
        }
        return true;
    }

    static bool Collect(void *context, const char *text, size_t length)
    {
        Collector *into = static_cast<Collector *>(context);
        ParallelWalk *walk = into->walk;
        if (Faults.workerLines >= 0 && into->lines++ >= Faults.workerLines)
            throw std::bad_alloc();
        Block &block = walk->blocks_[into->block];
        if (into->direct)
            return walk->WriteLine(&block, text, length);
        block.lines.append(text, length);
        block.lines.push_back('\n');
        if (walk->stop_.load(std::memory_order_relaxed))
            return false;
        if (block.lines.size() <= BLOCK_BUFFER)
            return true;
        // Too many lines to keep: wait for this run's turn, then write them.
        std::unique_lock<std::mutex> hold(walk->lock_);
        block.state = BLOCK_OUTGROWN;
        walk->changed_.notify_all();
        walk->changed_.wait(hold, [&] { return walk->stop_ || walk->written_ == into->block; });
        if (walk->stop_)
            return false;
        hold.unlock();
        into->direct = true;
        std::string lines;
        lines.swap(block.lines);
        return walk->WriteLines(&block, lines);
    }

    // The output of the walk alone: the first skip_ lines were written.
    static bool SkipWritten(void *context, const char *text, size_t length)
    {
        ParallelWalk *walk = static_cast<ParallelWalk *>(context);
        if (walk->skip_ > 0) {
            walk->skip_--;
            return true;
        }
        return walk->output_.line(walk->output_.context, text, length);
    }

    static void Progress(void *context, size_t done, size_t total)
    {
        const SearchOutput &output = static_cast<ParallelWalk *>(context)->output_;
        if (output.progress != nullptr)
            output.progress(output.context, done, total);
    }

    void Work(const PhraseQuery &query)
    {
        Collector into = {this, 0, false, 0};
        SearchOutput output = {Collect, nullptr, &into};
        const uint32_t NONE = UINT32_MAX;
        uint32_t b = NONE;  // the run being walked
        try {
            PhraseWalk walk(c_, table_, output);
            walk.Prepare(query);
            for (;;) {
                b = next_.fetch_add(1);
                if (b >= blocks_.size())
                    return;
                {
                    std::unique_lock<std::mutex> hold(lock_);
                    changed_.wait(hold, [&] { return stop_ || b < written_ + window_; });
                    if (stop_)
                        return;
                }
                into.block = b;
                into.direct = false;
                walk.Walk(Start(b), Start(b + 1));
                std::lock_guard<std::mutex> hold(lock_);
                blocks_[b].state = BLOCK_DONE;
                b = NONE;
                changed_.notify_all();
            }
        } catch (const std::bad_alloc &) {
            std::lock_guard<std::mutex> hold(lock_);
            failed_ = true;
            if (b != NONE)
                blocks_[b].state = BLOCK_FAILED;
            changed_.notify_all();
        }
    }

    const Candidates &c_;
    const AnagramTable &table_;
    const SearchOutput &output_;
    uint32_t firstWords_ = 0;
    std::vector<Block> blocks_;
    uint32_t window_ = 0;
    std::mutex lock_;
    std::condition_variable changed_;
    uint32_t written_ = 0;           // runs written, under lock_
    bool failed_ = false;            // a thread did not start or gave up, under lock_
    size_t skip_ = 0;                // lines the walk alone passes over
    std::atomic<uint32_t> next_{0};  // the next run a thread takes
    std::atomic<bool> stop_{false};  // the writer is done, or was stopped
};

// A ranked search's walk, shared among threads by runs of first words: each
// thread ranks its own lines, so no thread waits for another, and the runs'
// numbers order the lines as one thread would have found them. When a
// thread cannot be started or a worker runs out of memory, the threads stop
// and no lines are given: nothing is written before every line is found, so
// the caller walks it all again on its own.
class RankedParallelWalk {
public:
    RankedParallelWalk(const Candidates &c, const AnagramTable &table, const SearchOutput &output)
        : c_(c), table_(table), output_(output)
    {
    }

    // Walks into one RankedLines a thread, in parts, with `workers` threads,
    // and up to `most` once it has run RANKED_GROW_MS with much still to
    // walk; leaves parts empty on a failure.
    void Run(const PhraseQuery &query, int workers, int most,
             std::vector<std::unique_ptr<RankedLines>> *parts)
    {
        SearchOutput quiet = {nullptr, nullptr, nullptr};
        PhraseWalk first(c_, table_, quiet);
        RankedLines firstLines(c_.Count(), query.limit);
        KnownPhrases firstKnown(c_, query);
        RankedSink sink = {&firstLines, &firstKnown};
        first.RankInto(&sink);
        if (!first.Prepare(query)) {
            parts->push_back(std::unique_ptr<RankedLines>(new RankedLines(std::move(firstLines))));
            return;
        }
        firstWords_ = first.FirstWords();
        // A line keeps its run's number in 16 bits.
        blocks_ = std::min<uint32_t>({firstWords_, (uint32_t)(most * BLOCKS_PER_WORKER), 0xFFFFu});
        std::vector<std::thread> pool;
        try {
            for (int k = 0; k < workers; k++)
                Add(query, &pool, parts);
        } catch (const std::system_error &) {
            failed_ = true;
        }
        {
            std::unique_lock<std::mutex> hold(lock_);
            auto began = std::chrono::steady_clock::now();
            bool grown = most <= workers;
            while (finished_ < (int)pool.size()) {
                changed_.wait_for(hold, std::chrono::milliseconds(grown ? 100 : GrowMs));
                // A long walk with a quarter of it or more still to hand out:
                // the more threads are worth their start. One that will not
                // start leaves the others to it.
                if (!grown &&
                    std::chrono::steady_clock::now() - began >= std::chrono::milliseconds(GrowMs)) {
                    grown = true;
                    hold.unlock();
                    try {
                        while ((int)pool.size() < most && !failed_ &&
                               next_.load() < blocks_ - blocks_ / 4)
                            Add(query, &pool, parts);
                    } catch (const std::system_error &) {
                    }
                    hold.lock();
                    continue;
                }
                if (output_.progress != nullptr) {
                    uint32_t taken = std::min<uint32_t>(next_.load(), blocks_);
                    hold.unlock();
                    output_.progress(output_.context, Start(taken == 0 ? 0 : taken - 1),
                                     firstWords_);
                    hold.lock();
                }
            }
        }
        for (std::thread &t : pool)
            t.join();
        if (failed_)
            parts->clear();
    }

private:
    uint32_t Start(uint32_t b) const { return (uint32_t)((uint64_t)firstWords_ * b / blocks_); }

    // One more thread, with its own lines.
    void Add(const PhraseQuery &query, std::vector<std::thread> *pool,
             std::vector<std::unique_ptr<RankedLines>> *parts)
    {
        parts->push_back(std::unique_ptr<RankedLines>(new RankedLines(c_.Count(), query.limit)));
        RankedLines *into = parts->back().get();
        StartThread(pool, [this, &query, into] { Work(query, into); });
    }

    void Work(const PhraseQuery &query, RankedLines *into)
    {
        try {
            SearchOutput quiet = {nullptr, nullptr, nullptr};
            PhraseWalk walk(c_, table_, quiet);
            KnownPhrases known(c_, query);
            RankedSink sink = {into, &known};
            walk.RankInto(&sink);
            walk.Prepare(query);
            while (!failed_.load(std::memory_order_relaxed)) {
                uint32_t b = next_.fetch_add(1);
                if (b >= blocks_)
                    break;
                if (Faults.workerLines >= 0 && (long)into->Count() > Faults.workerLines)
                    throw std::bad_alloc();
                sink.block = (uint16_t)b;
                walk.Walk(Start(b), Start(b + 1));
            }
        } catch (const std::bad_alloc &) {
            failed_ = true;
        }
        std::lock_guard<std::mutex> hold(lock_);
        finished_++;
        changed_.notify_all();
    }

    const Candidates &c_;
    const AnagramTable &table_;
    const SearchOutput &output_;
    uint32_t firstWords_ = 0, blocks_ = 0;
    std::atomic<uint32_t> next_{0};
    std::atomic<bool> failed_{false};  // a thread did not start or gave up
    std::mutex lock_;
    std::condition_variable changed_;
    int finished_ = 0;
};

// A ranked search's many lines written with threads: putting each line into
// words (its words found, arranged and spelt out) costs far more than
// writing it, so threads do that in batches, and the calling thread writes
// the batches in order. At most a window of batches waits to be written, so
// memory stays bounded. A batch that no thread has taken, or whose thread
// failed, the caller puts into words itself, so the lines are the same
// whatever fails.
class SharedRankedWrite {
public:
    SharedRankedWrite(const Candidates &c, const PhraseQuery &query,
                      const std::vector<const RankedLines *> &parts,
                      const std::vector<RankedLines::Key> &keys, const SearchOutput &output)
        : c_(c), query_(query), parts_(parts), keys_(keys), output_(output),
          batches_((keys.size() + WRITE_BATCH - 1) / WRITE_BATCH)
    {
    }

    // false when the output stopped it; known is the caller's own.
    bool Run(int workers, KnownPhrases *known)
    {
        window_ = (uint32_t)workers + 2;
        std::vector<std::thread> pool;
        try {
            for (int k = 0; k < workers; k++)
                StartThread(&pool, [this] { Work(); });
        } catch (const std::system_error &) {
            // The threads that started, and this one, do it all.
        }
        RankedWriter writer(c_, query_, known);
        bool going = true;
        for (uint32_t b = 0; b < batches_.size() && going; b++) {
            Batch &batch = batches_[b];
            bool mine = false;
            {
                std::unique_lock<std::mutex> hold(lock_);
                for (;;) {
                    uint32_t free = b;
                    if (batch.state == BATCH_FAILED || next_.compare_exchange_strong(free, b + 1)) {
                        mine = true;
                        break;
                    }
                    if (batch.state == BATCH_DONE)
                        break;
                    waiting_ = true;
                    done_.wait(hold);
                    waiting_ = false;
                }
            }
            if (mine)
                Render(writer, b, nullptr);
            size_t from = 0;
            for (size_t k = 0; k < batch.ends.size() && going; k++) {
                going = RankedWriter::Put(output_, batch.text.data() + from, batch.ends[k] - from,
                                          batch.costs[k]);
                from = batch.ends[k];
            }
            Batch done;
            std::lock_guard<std::mutex> hold(lock_);
            std::swap(batch, done);  // its memory freed
            written_ = b + 1;
            if (ahead_ > 0)  // a wake-up is a system call: only for a thread that waits
                moved_.notify_all();
        }
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
            moved_.notify_all();
        }
        for (std::thread &t : pool)
            t.join();
        return going;
    }

private:
    enum { BATCH_WAITING, BATCH_DONE, BATCH_FAILED };

    struct Batch {
        std::string text;             // the lines, one after another
        std::vector<uint32_t> ends;   // where each ends in text
        std::vector<uint32_t> costs;  // and its cost
        int state = BATCH_WAITING;
    };

    // Puts batch b's lines into words; `lines` counts them for the test seam
    // (null on the calling thread, which must not fail).
    void Render(RankedWriter &writer, uint32_t b, long *lines)
    {
        Batch &batch = batches_[b];
        size_t from = (size_t)b * WRITE_BATCH, to = std::min(keys_.size(), from + WRITE_BATCH);
        batch.ends.reserve(to - from);
        batch.costs.reserve(to - from);
        char line[LINE_SIZE + TEXT_PADDING];
        for (size_t k = from; k < to; k++) {
            if (lines != nullptr && Faults.workerLines >= 0 && (*lines)++ >= Faults.workerLines)
                throw std::bad_alloc();
            uint32_t cost;
            size_t size = writer.Render(parts_, keys_, k, line, &cost);
            batch.text.append(line, size);
            batch.ends.push_back((uint32_t)batch.text.size());
            batch.costs.push_back(cost);
        }
    }

    void Work()
    {
        const uint32_t NONE = UINT32_MAX;
        uint32_t b = NONE;  // the batch being put into words
        long lines = 0;
        try {
            KnownPhrases known(c_, query_);
            RankedWriter writer(c_, query_, &known);
            for (;;) {
                b = next_.fetch_add(1);
                if (b >= batches_.size())
                    return;
                {
                    std::unique_lock<std::mutex> hold(lock_);
                    ahead_++;
                    moved_.wait(hold, [&] { return stop_ || b < written_ + window_; });
                    ahead_--;
                    if (stop_)
                        return;
                }
                Render(writer, b, &lines);
                std::lock_guard<std::mutex> hold(lock_);
                batches_[b].state = BATCH_DONE;
                b = NONE;
                if (waiting_)
                    done_.notify_one();
            }
        } catch (const std::bad_alloc &) {
            std::lock_guard<std::mutex> hold(lock_);
            if (b != NONE) {
                Batch failed;
                std::swap(batches_[b], failed);  // begun again by the caller
                batches_[b].state = BATCH_FAILED;
            }
            if (waiting_)
                done_.notify_one();
        }
    }

    const Candidates &c_;
    const PhraseQuery &query_;
    const std::vector<const RankedLines *> &parts_;
    const std::vector<RankedLines::Key> &keys_;
    const SearchOutput &output_;
    std::vector<Batch> batches_;
    uint32_t window_ = 0;
    std::mutex lock_;
    std::condition_variable done_;   // a batch is ready or failed, for the caller
    std::condition_variable moved_;  // the window moved on, for the threads
    // Under lock_: batches written, whether the caller waits for one, the
    // threads that wait for the window, and whether the writing is over.
    uint32_t written_ = 0;
    bool waiting_ = false;
    int ahead_ = 0;
    bool stop_ = false;
    std::atomic<uint32_t> next_{0};  // the next batch a thread takes
};

#endif

// The candidate number of an upper-cased word, or -1.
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

}  // namespace

LettersResult ParseLetters(const char *text, SearchLetters *out, unsigned char *bad)
{
    memset(out, 0, sizeof *out);
    int total = 0;
    for (const unsigned char *p = (const unsigned char *)text; *p != '\0'; p++) {
        unsigned letter = (unsigned)(*p | 0x20) - 'a';
        if (letter < SEARCH_ALPHABET) {
            out->counts[letter]++;
            out->letters++;
        } else if (*p == SEARCH_BLANK) {
            out->blanks++;
        } else if (*p == ' ') {
            continue;
        } else {
            *bad = *p;
            return LETTERS_BAD_CHARACTER;
        }
        if (++total > SEARCH_MAX_LETTERS)
            return LETTERS_TOO_MANY;
    }
    if (out->blanks > SEARCH_MAX_BLANKS)
        return LETTERS_TOO_MANY_BLANKS;
    if (total == 0)
        return LETTERS_NONE;
    return LETTERS_OK;
}

bool ParsePattern(const char *text, std::vector<int> *lengths, std::string *error)
{
    lengths->clear();
    const char *p = text;
    for (;;) {
        while (*p == ' ' || *p == ',')
            p++;
        if (*p == '\0')
            break;
        if (*p == '_') {
            // A word's blanks, as the puzzle prints them.
            long value = 0;
            while (*p == '_' && value <= SEARCH_MAX_LETTERS) {
                value++;
                p++;
            }
            if (value > SEARCH_MAX_LETTERS) {
                *error = "a word length in a pattern is 1 to " + std::to_string(SEARCH_MAX_LETTERS);
                return false;
            }
            if (*p != '\0' && *p != ' ' && *p != ',') {
                *error = "a pattern's blanks (_) end at a space or a comma";
                return false;
            }
            lengths->push_back((int)value);
            continue;
        }
        if (*p < '0' || *p > '9') {
            *error = "a pattern holds word lengths, as numbers (\"4 3\") or blanks "
                     "(\"____ ___\"), with spaces or commas between them";
            return false;
        }
        long value = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + (*p - '0');
            if (value > SEARCH_MAX_LETTERS)
                break;
            p++;
        }
        if (value < 1 || value > SEARCH_MAX_LETTERS) {
            *error = "a word length in a pattern is 1 to " + std::to_string(SEARCH_MAX_LETTERS);
            return false;
        }
        lengths->push_back((int)value);
    }
    if (lengths->empty()) {
        *error = "a pattern needs at least one word length";
        return false;
    }
    return true;
}

bool SearchWithin(const WordList &list, const SearchLetters &letters, const SearchOptions &options,
                  const SearchOutput &output)
{
    Counts q = CountsOf(letters);
    bool lengthOk[WORD_LENGTH_CAP + 1] = {};
    for (int n = std::max(options.minLength, 1); n <= letters.letters + letters.blanks; n++)
        lengthOk[n] = true;
    Candidates c;
    WordCounts counts = FilterCandidates(list, q, letters.blanks, lengthOk, &c);
    if (!Listed(output, counts))
        return false;

    // Longest first; then alphabetical, or most common first when ranked.
    std::vector<uint32_t> order(c.Count());
    std::iota(order.begin(), order.end(), 0u);
    if (options.ranking != nullptr) {
        Weigh(list, counts, *options.ranking, &c);
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return c.length[a] != c.length[b] ? c.length[a] > c.length[b] : c.cost[a] < c.cost[b];
        });
    }
    long written = 0;
    char line[LINE_SIZE + TEXT_PADDING];
    for (uint32_t i : order) {
        if (options.ranking != nullptr && options.limit > 0 && written++ >= options.limit)
            break;
        size_t size = RenderLine(c, &i, 1, q, letters.blanks, line);
        bool going = options.ranking != nullptr && output.ranked != nullptr
                         ? output.ranked(output.context, line, size, c.cost[i])
                         : output.line(output.context, line, size);
        if (!going)
            return false;
    }
    return true;
}

// Takes the word that every phrase must hold out of the query: its letters,
// and a slot (any, or one of its length in a pattern). False when no phrase
// can hold it.
static bool TakeFixedWord(const Candidates &c, const std::string &with, PhraseQuery *query)
{
    int32_t fixed = FindCandidate(c, UpperCased(with));
    if (fixed < 0)
        return false;  // not a word these letters can spell: no phrase holds it
    int used = Excess(c.counts[fixed], query->q);
    query->q = Minus(query->q, c.counts[fixed]);
    query->letters -= c.length[fixed] - used;
    query->blanks -= used;
    query->fixed = fixed;
    std::vector<int> &slots = query->slots;
    std::vector<int>::iterator slot =
        query->pattern.empty() ? slots.begin()
                               : std::find(slots.begin(), slots.end(), (int)c.length[fixed]);
    if (slot == slots.end())
        return false;
    slots.erase(slot);
    return true;
}

#if defined(SEARCH_THREADS)
// The most threads a search takes besides the caller's: the threads the
// caller names, or every core.
static int MostWorkers(const SearchOptions &options)
{
    return (options.threads > 0 ? std::min(options.threads, Cores()) : Cores()) - 1;
}

// The threads to walk a phrase search with besides the caller's: none for
// fewer than PARALLEL_SLOTS words, and none over fewer than `least` first
// words (measured: below these a four-word walk took longer with them)
// unless the caller names its threads; never more than the cores, as more
// would only take turns; and at first no more than PARALLEL_WORKERS, which
// a ranked walk grows past once it proves long.
static int Workers(const SearchOptions &options, const PhraseQuery &query, uint32_t firstWords,
                   uint32_t least)
{
    if ((int)query.slots.size() < PARALLEL_SLOTS || (options.threads <= 0 && firstWords < least))
        return 0;
    return std::min(MostWorkers(options), PARALLEL_WORKERS);
}
#endif

// A ranked phrase search: every line is found first, then the best are
// written.
static bool RankedPhrase(const Candidates &c, const AnagramTable &table, const PhraseQuery &query,
                         const SearchOptions &options, const SearchOutput &output)
{
    KnownPhrases known(c, query);
    std::vector<std::unique_ptr<RankedLines>> parts;
    parts.push_back(std::unique_ptr<RankedLines>(new RankedLines(c.Count(), query.limit)));
    RankedSink sink = {parts[0].get(), &known};
    PhraseWalk walk(c, table, output);
    walk.RankInto(&sink);
    if (walk.Prepare(query)) {
        bool walked = false;
#if defined(SEARCH_THREADS)
        int workers = Workers(options, query, walk.FirstWords(), RANKED_PARALLEL_FIRST_WORDS);
        if (workers > 0) {
            std::vector<std::unique_ptr<RankedLines>> shared;
            RankedParallelWalk parallel(c, table, output);
            parallel.Run(query, workers, MostWorkers(options), &shared);
            walked = !shared.empty();
            if (walked)
                parts.swap(shared);
        }
#endif
        if (!walked)  // no threads, or they failed: all of it on this one
            walk.Walk(0, walk.FirstWords());
    }
    std::vector<const RankedLines *> view;
    for (const std::unique_ptr<RankedLines> &part : parts)
        view.push_back(part.get());
    std::vector<RankedLines::Key> keys =
        RankedLines::Sorted(view, query.limit > 0 ? (size_t)query.limit : 0);
#if defined(SEARCH_THREADS)
    int writers = keys.size() >= SHARED_WRITE_LINES ? MostWorkers(options) : 0;
    if (writers > 0)
        return SharedRankedWrite(c, query, view, keys, output).Run(writers, &known);
#endif
    RankedWriter writer(c, query, &known);
    return writer.Write(view, keys, output);
}

bool SearchPhrase(const WordList &list, const SearchLetters &letters, const SearchOptions &options,
                  const SearchOutput &output)
{
    int total = letters.letters + letters.blanks;
    if (!options.pattern.empty() &&
        std::accumulate(options.pattern.begin(), options.pattern.end(), 0) != total)
        return true;
    bool lengthOk[WORD_LENGTH_CAP + 1] = {};
    if (options.pattern.empty()) {
        for (int n = std::max(options.minLength, 1); n <= total; n++)
            lengthOk[n] = true;
    } else {
        for (int n : options.pattern)
            lengthOk[n] = n >= options.minLength && n <= total;
    }
    PhraseQuery query;
    query.q = query.given = CountsOf(letters);
    query.givenBlanks = letters.blanks;
    query.stop = options.stop;
    query.found = options.found;
    Candidates c;
    WordCounts counts = FilterCandidates(list, query.q, letters.blanks, lengthOk, &c);
    if (!Listed(output, counts))
        return false;
    AnagramTable table;
    table.Build(c);
    if (options.ranking != nullptr)
        Weigh(list, counts, *options.ranking, &c);

    query.slots = options.pattern;
    if (query.slots.empty())
        query.slots.assign((size_t)std::max(0, std::min(options.maxWords, total)), 0);
    query.letters = letters.letters;
    query.blanks = letters.blanks;
    query.pattern = options.pattern;
    if (!options.with.empty() && !TakeFixedWord(c, options.with, &query))
        return true;
    if (options.ranking == nullptr) {
        PhraseWalk walk(c, table, output);
        if (!walk.Prepare(query))
            return !walk.Stopped();
#if defined(SEARCH_THREADS)
        int workers = Workers(options, query, walk.FirstWords(), PARALLEL_FIRST_WORDS);
        if (workers > 0) {
            ParallelWalk parallel(c, table, output);
            return parallel.Run(query, workers);
        }
#endif
        return walk.Walk(0, walk.FirstWords());
    }

    query.ranking = options.ranking;
    query.limit = options.limit;
    return RankedPhrase(c, table, query, options, output);
}

void SetSearchDeadEnds(int most)
{
    DeadEndSlots = most < 0 ? MEMO_SLOTS : (size_t)most;
}

void SetSearchGrowth(int ms)
{
#if defined(SEARCH_THREADS)
    GrowMs = ms < 0 ? RANKED_GROW_MS : ms;
#else
    (void)ms;
#endif
}

void SetSearchFaults(const SearchFaults &faults)
{
#if defined(SEARCH_THREADS)
    Faults = faults;
#else
    (void)faults;
#endif
}

bool WordListHolds(const WordList &list, const std::string &word)
{
    bool lengthOk[WORD_LENGTH_CAP + 1] = {};
    if (word.empty() || word.size() >= WORD_LENGTH_CAP)
        return false;
    lengthOk[word.size()] = true;
    bool found = false;
    ScanWords(list, lengthOk, [&](const WordChunk &chunk) {
        for (int k = 0; k < chunk.count && !found; k++) {
            const char *text = list.text + chunk.start[k];
            size_t i = 0;
            while (i < word.size() && (text[i] | 0x20) == (word[i] | 0x20))
                i++;
            found = i == word.size();
        }
    });
    return found;
}
