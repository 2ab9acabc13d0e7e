// Letter counts, the walk's unit of work: a query's letters, a word's and
// what is left, 32 bytes each, held to each other with SSE2 where the build
// has it and with portable loops where it does not.
#ifndef UNMUDDLE_SEARCH_LETTER_COUNTS_H
#define UNMUDDLE_SEARCH_LETTER_COUNTS_H

#include <stdint.h>
#include <string.h>

#include "search/search_types.h"
#include "search/word_list.h"  // SEARCH_SSE2

#if defined(SEARCH_SSE2)
#include <emmintrin.h>
#endif

#define COUNTS_SIZE 32  // a count vector: 26 letters, padded

namespace search {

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

inline uint64_t HashOf(const Counts &c)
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

}  // namespace search

#endif
