// The anagram solver: upper-cases and checks one word, then reads the
// dictionary for its length and keeps the first ten records made of exactly
// its letters.
#include "lookup/solver.h"

#include <assert.h>
#include <string.h>

#include "lookup/dictionary.h"

#define PAIR_INDEX_MASK 0x1F1Fu                  // low five bits of two bytes
#define PAIR_TABLE_SIZE (PAIR_INDEX_MASK + 1)     // one entry per masked pair

char UpperCaseByte(char c)
{
    // Taken as signed, so bytes from 0x80 up stay as they are.
    if ((signed char)c > 0x60)
        return (char)(c - 0x20);
    return c;
}

void CountLetters(int16_t *counts, const char *text, int32_t n)
{
    assert(counts != NULL && (text != NULL || n <= 0));
    memset(counts, 0, LETTER_COUNT * sizeof counts[0]);
    for (int32_t i = 0; i < n; i++) {
        if (text[i] >= 'A' && text[i] <= 'Z')
            counts[text[i] - 'A']++;
    }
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
static void CopyAnswer(char *slot, const unsigned char *record)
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
static int SameLetters(const unsigned char *record, int32_t n, const int16_t *wordCounts,
                       const int16_t *letters)
{
    int16_t recordCounts[LETTER_COUNT];
    CountLetters(recordCounts, (const char *)record, n);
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
    const unsigned char *pairs;   // the pre-test's table
    const int16_t *wordCounts;    // the word's LetterCounts
    const int16_t *letters;       // the word's LetterList
    char *answers;                // the caller's AnswerList
    int16_t found;                // matches kept so far, at most MAX_ANSWERS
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
    const unsigned char *records;
    int32_t held;
    while ((held = ReadDictRecords(&reader, &records)) > 0)
        ScanBlock(n, records, held, &lookup);
    CloseDictionary(&reader);
    *count = lookup.found;
    return RESULT_OK;
}
