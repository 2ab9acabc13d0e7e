// The anagram solver: upper-cases and checks one word, then reads the
// dictionary for its length and keeps the first ten records made of exactly
// its letters.
#include "lookup/solver.h"

#include <assert.h>
#include <string.h>

#include "lookup/dictionary.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
// (clang reads that header as C++ and refuses its _Bool.)
#if defined(__GLIBC__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>  // what the C library found at start
#endif
#define SOLVER_VECTOR_PATH 1  // an AVX2 pre-test, used where the CPU has it
#endif

#define PAIR_INDEX_MASK 0x1F1Fu                // low five bits of two bytes
#define PAIR_TABLE_SIZE (PAIR_INDEX_MASK + 1)  // one entry per masked pair

// The small helpers of the match are inlined wherever they are used, so that
// the vector scan gets copies of them compiled for its own instruction set.
#if defined(__GNUC__)
#define ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define ALWAYS_INLINE inline
#endif

static int ScalarPathForced;  // test seam; see SetSolverScalarPath

void SetSolverScalarPath(int forced)
{
    ScalarPathForced = forced;
}

char UpperCaseByte(char c)
{
    // Taken as signed, so bytes from 0x80 up stay as they are.
    if ((signed char)c > 0x60)
        return (char)(c - 0x20);
    return c;
}

static ALWAYS_INLINE void CountInto(int16_t *counts, const char *text, int32_t n)
{
    memset(counts, 0, LETTER_COUNT * sizeof counts[0]);
    for (int32_t i = 0; i < n; i++) {
        if (text[i] >= 'A' && text[i] <= 'Z')
            counts[text[i] - 'A']++;
    }
}

void CountLetters(int16_t *counts, const char *text, int32_t n)
{
    assert(counts != NULL && (text != NULL || n <= 0));
    CountInto(counts, text, n);
}

void ListDistinctLetters(int16_t *list, const int16_t *counts)
{
    assert(list != NULL && counts != NULL);
    for (int32_t i = 0; i < LETTER_LIST_SIZE; i++)
        list[i] = -1;
    int32_t next = 0;
    for (int16_t letter = 0; letter < LETTER_COUNT && next < LETTER_LIST_SIZE; letter++) {
        if (counts[letter] != 0)
            list[next++] = letter;
    }
}

// Copies a record's text with its NUL; a record without a NUL in its nine
// bytes gives all nine and a NUL of our own, so the slot is never overrun.
static ALWAYS_INLINE void CopyAnswer(char *slot, const unsigned char *record)
{
    for (int32_t i = 0; i < DICT_RECORD_SIZE; i++) {
        slot[i] = (char)record[i];
        if (record[i] == 0)
            return;
    }
    slot[DICT_RECORD_SIZE] = '\0';
}

// The match rule itself: the record's first n bytes hold each of the word's
// letters exactly as often as the word does.
static ALWAYS_INLINE int SameLetters(const unsigned char *record, int32_t n,
                                     const int16_t *wordCounts, const int16_t *letters)
{
    int16_t recordCounts[LETTER_COUNT];
    CountInto(recordCounts, (const char *)record, n);
    for (int32_t i = 0; i < LETTER_LIST_SIZE && letters[i] >= 0; i++) {
        if (recordCounts[letters[i]] != wordCounts[letters[i]])
            return 0;
    }
    return 1;
}

// Two bytes as one index into the pair table, the same on any byte order.
// Only the low five bits of each byte count: a letter keeps its place in the
// alphabet (1..26) and NUL stays 0, while other bytes may pass for letters
// and are left for the count rule to turn away.
static inline uint32_t PairAt(const unsigned char *bytes)
{
    return ((uint32_t)bytes[0] | ((uint32_t)bytes[1] << 8)) & PAIR_INDEX_MASK;
}

// Quick pre-test: 0 only when the record's first n bytes hold a byte that
// is no letter of the word, which the letter-count rule turns away too. It
// looks up two bytes at a time in a table that holds 1 only where both may be
// letters of the word; an odd last byte is checked in a pair overlapping the
// one before. Nearly every record fails it, so the count rule rarely runs.
template <int32_t N>
static inline uint32_t PassesPairs(const unsigned char *record, const unsigned char *pairs)
{
    // Spelt out rather than looped, so that it compiles to straight loads.
    if (N < 2)
        return 1;
    uint32_t pass = pairs[PairAt(record)];
    if (N >= 4)
        pass &= pairs[PairAt(record + 2)];
    if (N >= 6)
        pass &= pairs[PairAt(record + 4)];
    if (N >= 8)
        pass &= pairs[PairAt(record + 6)];
    if (N % 2 == 1)
        pass &= pairs[PairAt(record + N - 2)];
    return pass;
}

// What one call keeps while it reads.
struct Lookup {
    const unsigned char *pairs;  // the pre-test's table
    const int16_t *wordCounts;   // the word's LetterCounts
    const int16_t *letters;      // the word's LetterList
    char *answers;               // the caller's AnswerList
    int16_t found;               // matches kept so far, at most MAX_ANSWERS
};

// Runs over held records of n = N bytes each; N is fixed at compile time so
// the pre-test unrolls into a handful of loads.
template <int32_t N>
static void ScanRecords(const unsigned char *records, int32_t held, Lookup *lookup)
{
    for (int32_t r = 0; r < held; r++) {
        const unsigned char *record = records + (size_t)r * DICT_RECORD_SIZE;
        if (!PassesPairs<N>(record, lookup->pairs) ||
            !SameLetters(record, N, lookup->wordCounts, lookup->letters))
            continue;
        // Past ten the match is dropped, but the file is still read to its end.
        if (lookup->found < MAX_ANSWERS) {
            CopyAnswer(lookup->answers + (size_t)lookup->found * ANSWER_SLOT_SIZE, record);
            lookup->found++;
        }
    }
}

static void ScanBlock(int32_t n, const unsigned char *records, int32_t held, Lookup *lookup)
{
    switch (n) {
    case 1: ScanRecords<1>(records, held, lookup); break;
    case 2: ScanRecords<2>(records, held, lookup); break;
    case 3: ScanRecords<3>(records, held, lookup); break;
    case 4: ScanRecords<4>(records, held, lookup); break;
    case 5: ScanRecords<5>(records, held, lookup); break;
    case 6: ScanRecords<6>(records, held, lookup); break;
    case 7: ScanRecords<7>(records, held, lookup); break;
    case 8: ScanRecords<8>(records, held, lookup); break;
    default: ScanRecords<9>(records, held, lookup); break;
    }
}

#ifdef SOLVER_VECTOR_PATH

#define STEP_RECORDS 7                                // records judged per 64-bit word
#define STEP_BYTES (STEP_RECORDS * DICT_RECORD_SIZE)  // 63: one 64-byte load covers them
#define NIBBLE_ENTRIES 16                             // a table row per low four bits
#define WEIGHT_ENTRIES 32                             // a place value per low five bits

// Whether this processor has the vector pre-test's instructions; asked once,
// in a thread-safe initialisation, so that threads may solve at once. The C
// library's answer costs nothing: __builtin_cpu_supports would link in a
// start-up probe of the processor that takes a tenth of a process start
// under a hypervisor, in every program that links the solver.
static int HasVectorPath(void)
{
#if defined(CPU_FEATURE_ACTIVE)
    static const int known = CPU_FEATURE_ACTIVE(AVX2) ? 1 : 0;
#else
    static const int known = __builtin_cpu_supports("avx2") ? 1 : 0;
#endif
    return known;
}

// The vector pre-test's tables, by a byte's low four bits: the letter of the
// word with those bits, or a byte without them where there is none. Two
// letters can share their low bits (D and T, say); the second goes into the
// second table, which otherwise repeats the first.
//
// Then a quick sum for the records that pass: the word's k-th distinct letter
// is worth (n + 1)^k. A record whose first n bytes are all letters of the
// word holds each of them 0 to n times, so its bytes add up to the word's sum
// exactly when every count agrees (at most 9^8, well within 32 bits).
struct VectorTest {
    unsigned char first[NIBBLE_ENTRIES];
    unsigned char second[NIBBLE_ENTRIES];
    int32_t twoTables;                 // 1 when some low bits are shared
    uint32_t weights[WEIGHT_ENTRIES];  // by a letter's low five bits: its place value
    uint32_t wordSum;                  // the word's letters at their place values
};

static void MakeVectorTest(const int16_t *letters, const int16_t *wordCounts, int32_t n,
                           VectorTest *test)
{
    // An empty entry never equals a byte looked up there.
    for (int32_t low = 0; low < NIBBLE_ENTRIES; low++)
        test->first[low] = test->second[low] = (unsigned char)(low ^ 1);
    test->twoTables = 0;
    memset(test->weights, 0, sizeof test->weights);
    test->wordSum = 0;
    uint32_t weight = 1;
    for (int32_t i = 0; i < LETTER_LIST_SIZE && letters[i] >= 0; i++) {
        unsigned char letter = (unsigned char)('A' + letters[i]);
        int32_t low = letter & 0x0F;
        if (test->first[low] == (unsigned char)(low ^ 1)) {
            test->first[low] = test->second[low] = letter;
        } else {
            test->second[low] = letter;
            test->twoTables = 1;
        }
        test->weights[letter % WEIGHT_ENTRIES] = weight;
        test->wordSum += weight * (uint32_t)wordCounts[letters[i]];
        weight *= (uint32_t)(n + 1);
    }
}

// Bit i of the result := 1 when bytes[i] (i < 64) is a letter of the word:
// a byte looked up by its low four bits must find itself. Bytes from 0x80 up
// find nothing.
template <bool TWO>
__attribute__((target("avx2"), always_inline)) static inline uint64_t
MarkLetters(const unsigned char *bytes, __m256i first, __m256i second)
{
    __m256i low = _mm256_loadu_si256((const __m256i *)bytes);
    __m256i high = _mm256_loadu_si256((const __m256i *)(bytes + 32));
    __m256i lowFound = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(first, low), low);
    __m256i highFound = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(first, high), high);
    if (TWO) {
        lowFound =
            _mm256_or_si256(lowFound, _mm256_cmpeq_epi8(_mm256_shuffle_epi8(second, low), low));
        highFound =
            _mm256_or_si256(highFound, _mm256_cmpeq_epi8(_mm256_shuffle_epi8(second, high), high));
    }
    uint32_t lowMarks = (uint32_t)_mm256_movemask_epi8(lowFound);
    uint32_t highMarks = (uint32_t)_mm256_movemask_epi8(highFound);
    return (uint64_t)lowMarks | ((uint64_t)highMarks << 32);
}

// Bits of the first n bytes of each record of a step: its fields.
constexpr uint64_t FieldBits(int32_t n)
{
    uint64_t bits = 0;
    for (int32_t r = 0; r < STEP_RECORDS; r++)
        bits |= (((uint64_t)1 << n) - 1) << (r * DICT_RECORD_SIZE);
    return bits;
}

// The first bit of each field.
constexpr uint64_t StartBits(void)
{
    return FieldBits(1);
}

// The bit just after each field, which a full field carries into.
constexpr uint64_t CarryBits(int32_t n)
{
    return StartBits() << n;
}

// The records of a step, seven of 9 bytes in 63, that may match: a field
// whose N bytes are all letters of the word is 2^N - 1, and 1 more carries it
// into the bit after it, never further. So the carry bits that are set are
// those of the records that pass.
template <int32_t N, bool TWO>
__attribute__((target("avx2"), always_inline)) static inline uint64_t
PassingRecords(const unsigned char *step, __m256i first, __m256i second)
{
    uint64_t letters = MarkLetters<TWO>(step, first, second);
    return ((letters & FieldBits(N)) + StartBits()) & CarryBits(N);
}

// Puts the first `whole` records of a step whose carry bits are set in
// passed through the quick sum and then the count rule, in file order. Out
// of line: few steps get here. Compiled for AVX2 like the scan that calls
// it, helpers and all: the scan keeps its tables in the 256-bit registers
// across the call, and on some machines an SSE instruction run while they
// are in use costs about 100 ns (seen on an AMD Zen 3 guest), which once
// made this path cost more than the whole scan.
template <int32_t N>
__attribute__((target("avx2"), noinline)) static void
CheckPassed(const unsigned char *step, uint64_t passed, int32_t whole, const VectorTest *test,
            Lookup *lookup)
{
    while (passed != 0) {
        int32_t r = __builtin_ctzll(passed) / DICT_RECORD_SIZE;
        passed &= passed - 1;
        if (r >= whole)
            continue;
        const unsigned char *record = step + (size_t)r * DICT_RECORD_SIZE;
        uint32_t sum = 0;
        for (int32_t i = 0; i < N; i++)
            sum += test->weights[record[i] % WEIGHT_ENTRIES];
        if (sum != test->wordSum || !SameLetters(record, N, lookup->wordCounts, lookup->letters))
            continue;
        if (lookup->found < MAX_ANSWERS) {
            CopyAnswer(lookup->answers + (size_t)lookup->found * ANSWER_SLOT_SIZE, record);
            lookup->found++;
        }
    }
}

// The vector pre-test over held records of n = N bytes, seven at a time.
// Only records that pass it meet the quick sum and the count rule.
template <int32_t N, bool TWO>
__attribute__((target("avx2"))) static void ScanVector(const unsigned char *records, int32_t held,
                                                       const VectorTest *test, Lookup *lookup)
{
    const __m256i first =
        _mm256_broadcastsi128_si256(_mm_loadu_si128((const __m128i *)test->first));
    const __m256i second =
        _mm256_broadcastsi128_si256(_mm_loadu_si128((const __m128i *)test->second));
    int32_t size = held * DICT_RECORD_SIZE;
    int32_t at = 0;
    // Steps whose 64-byte load stays within the held records.
    for (; at + 64 <= size; at += STEP_BYTES) {
        uint64_t passed = PassingRecords<N, TWO>(records + at, first, second);
        if (passed != 0)
            CheckPassed<N>(records + at, passed, STEP_RECORDS, test, lookup);
    }
    // The last records through a zeroed copy; a NUL is never a letter.
    for (; at < size; at += STEP_BYTES) {
        unsigned char part[64];
        int32_t bytes = size - at < STEP_BYTES ? size - at : STEP_BYTES;
        memset(part, 0, sizeof part);
        memcpy(part, records + at, (size_t)bytes);
        uint64_t passed = PassingRecords<N, TWO>(part, first, second);
        if (passed != 0)
            CheckPassed<N>(records + at, passed, bytes / DICT_RECORD_SIZE, test, lookup);
    }
}

template <bool TWO>
static void ScanBlockVectorWith(int32_t n, const unsigned char *records, int32_t held,
                                const VectorTest *test, Lookup *lookup)
{
    switch (n) {
    case 1: ScanVector<1, TWO>(records, held, test, lookup); break;
    case 2: ScanVector<2, TWO>(records, held, test, lookup); break;
    case 3: ScanVector<3, TWO>(records, held, test, lookup); break;
    case 4: ScanVector<4, TWO>(records, held, test, lookup); break;
    case 5: ScanVector<5, TWO>(records, held, test, lookup); break;
    case 6: ScanVector<6, TWO>(records, held, test, lookup); break;
    case 7: ScanVector<7, TWO>(records, held, test, lookup); break;
    default: ScanVector<8, TWO>(records, held, test, lookup); break;
    }
}

static void ScanBlockVector(int32_t n, const unsigned char *records, int32_t held,
                            const VectorTest *test, Lookup *lookup)
{
    if (test->twoTables)
        ScanBlockVectorWith<true>(n, records, held, test, lookup);
    else
        ScanBlockVectorWith<false>(n, records, held, test, lookup);
}

#endif

int32_t SolveWord(char *word, char *answers, int16_t *count)
{
    assert(word != NULL && answers != NULL && count != NULL);
    *count = 0;

    int32_t n = 0;
    while (n < WORD_SLOT_SIZE && word[n] != '\0')
        n++;
    assert(n < WORD_SLOT_SIZE);
    if (n == 0)
        return RESULT_OK;

    for (int32_t i = 0; i < n; i++) {
        word[i] = UpperCaseByte(word[i]);
        if (word[i] < 'A' || word[i] > 'Z')
            return RESULT_NON_ALPHABETIC;
    }

    int16_t wordCounts[LETTER_COUNT];
    int16_t letters[LETTER_LIST_SIZE];
    CountLetters(wordCounts, word, n);
    ListDistinctLetters(letters, wordCounts);
    int32_t distinct = 0;
    while (distinct < LETTER_LIST_SIZE && letters[distinct] >= 0)
        distinct++;

    DictionaryReader reader;
    if (!OpenDictionary((int16_t)n, &reader))
        return RESULT_NO_DICTIONARY;

    const unsigned char *records;
    int32_t held;
#ifdef SOLVER_VECTOR_PATH
    if (!ScalarPathForced && HasVectorPath()) {
        VectorTest test;
        MakeVectorTest(letters, wordCounts, n, &test);
        Lookup lookup = {NULL, wordCounts, letters, answers, 0};
        while ((held = ReadDictRecords(&reader, &records)) > 0)
            ScanBlockVector(n, records, held, &test, &lookup);
        CloseDictionary(&reader);
        *count = lookup.found;
        return RESULT_OK;
    }
#endif

    // The pre-test's table: 1 where both bytes of a pair are letters of the word.
    unsigned char pairs[PAIR_TABLE_SIZE];
    memset(pairs, 0, sizeof pairs);
    for (int32_t i = 0; i < distinct; i++) {
        for (int32_t j = 0; j < distinct; j++) {
            const unsigned char pair[2] = {(unsigned char)('A' + letters[i]),
                                           (unsigned char)('A' + letters[j])};
            pairs[PairAt(pair)] = 1;
        }
    }

    Lookup lookup = {pairs, wordCounts, letters, answers, 0};
    while ((held = ReadDictRecords(&reader, &records)) > 0)
        ScanBlock(n, records, held, &lookup);
    CloseDictionary(&reader);
    *count = lookup.found;
    return RESULT_OK;
}
