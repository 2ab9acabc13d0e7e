// The practice puzzle generator: draws a length, picks four words a quarter
// of the dictionary apart, and scrambles each by another's sorted-letter order.
#include "practice/practice.h"

#include <assert.h>
#include <string.h>
#include <time.h>

#include "lookup/dictionary.h"
#include "lookup/solver.h"
#include "practice/letter_sort.h"

#define RANDOM_MULTIPLIER 22695477u  // the generator's step: state * this + 1
#define SEED_MASK 0xFFFFu            // seeds keep the low 16 bits of the time

static uint32_t RandomState;         // the only pseudo-random state
static long (*PracticeClock)(void);  // test seam; null means time()

void SetPracticeClock(long (*clock)(void))
{
    PracticeClock = clock;
}

static void SeedRandom(void)
{
    unsigned long seconds =
        PracticeClock != NULL ? (unsigned long)PracticeClock() : (unsigned long)time(NULL);
    RandomState = (uint32_t)(seconds & SEED_MASK);
}

// A number from 0 to 32767: bits 16..30 of the advanced state.
static int32_t DrawRandom(void)
{
    RandomState = RandomState * RANDOM_MULTIPLIER + 1u;
    return (int32_t)((RandomState >> 16) & 0x7FFFu);
}

// Which pick each slot gets, by slot-order draw t (0..9).
static int32_t SlotPickIndex(int32_t t, int32_t slot)
{
    static const int32_t ORDERS[3][PUZZLE_WORDS] = {
        {1, 0, 3, 2},  // t 0..2: P2 P1 P4 P3
        {2, 3, 0, 1},  // t 3..5: P3 P4 P1 P2
        {3, 2, 1, 0},  // t 6..9: P4 P3 P2 P1
    };
    int32_t row = t <= 2 ? 0 : t <= 5 ? 1 : 2;
    return ORDERS[row][slot];
}

// A puzzle word must be exactly length capital letters and a NUL; anything
// else would scramble into nonsense, so such a dictionary is not usable.
static int IsPuzzleWord(const unsigned char *record, int32_t length)
{
    for (int32_t i = 0; i < length; i++) {
        if (record[i] < 'A' || record[i] > 'Z')
            return 0;
    }
    return record[length] == 0;
}

// Draw 1: a length from 3 to 7, pulled into the settings' range.
static int32_t DrawLength(int16_t minWordLength, int16_t maxWordLength)
{
    int32_t d = DrawRandom() % 10;
    if (d >= 5)
        d -= 5;
    int32_t length = d + 3;
    while (length > maxWordLength)
        length--;
    while (length < minWordLength)
        length++;
    return length;
}

// Draws 2 and 3: the first pick, the four picks a quarter of the file apart,
// and which slot gets which.
static void DrawSlotPicks(int32_t wordCount, int32_t slotPicks[PUZZLE_WORDS])
{
    int32_t r = DrawRandom();
    int32_t base;
    if (wordCount > 1000)
        base = r % 10000;
    else if (wordCount > 100)
        base = r % 1000;
    else
        base = r % wordCount;  // small lists: any record can come first

    int32_t quarter = wordCount / 4;
    int32_t picks[PUZZLE_WORDS];
    for (int32_t i = 0; i < PUZZLE_WORDS; i++) {
        picks[i] = base + i * quarter;
        while (picks[i] >= wordCount)
            picks[i] -= wordCount;
    }

    int32_t t = DrawRandom() % 10;
    for (int32_t slot = 0; slot < PUZZLE_WORDS; slot++)
        slotPicks[slot] = picks[SlotPickIndex(t, slot)];
}

// Reads the whole file in order, copying each slot's pick into the block.
// False when a pick is missing or is no puzzle word.
static int ReadSlotWords(DictionaryReader *reader, int32_t length,
                         const int32_t slotPicks[PUZZLE_WORDS], char *block)
{
    unsigned char record[DICT_RECORD_SIZE];
    int32_t filled = 0;  // slots that have received their word
    for (int32_t i = 0; i < reader->count; i++) {
        // A file that ends before a pick cannot make a puzzle; one that ends
        // after the last pick has served, so its short tail does no harm.
        if (!ReadDictRecord(reader, (char *)record))
            break;
        for (int32_t slot = 0; slot < PUZZLE_WORDS; slot++) {
            if (slotPicks[slot] != i)
                continue;
            if (!IsPuzzleWord(record, length))
                return 0;
            memcpy(block + slot * WORD_SLOT_SIZE, record, (size_t)length + 1);
            filled++;
            // With four words or more the picks differ anyway. With fewer,
            // every slot takes the shared pick, so none is left holding
            // whatever the caller's block had in it.
            if (reader->count >= PUZZLE_WORDS)
                break;
        }
    }
    return filled == PUZZLE_WORDS;
}

// Each slot's letter order, from the words as read, n letters each.
static void SortSlotLetters(const char *block, int32_t n,
                            int32_t tables[PUZZLE_WORDS][LETTER_TABLE_SIZE])
{
    for (int32_t slot = 0; slot < PUZZLE_WORDS; slot++) {
        const char *word = block + slot * WORD_SLOT_SIZE;
        for (int32_t j = 0; j < n; j++) {
            tables[slot][j] = (int32_t)(signed char)word[j];
            tables[slot][LETTER_TABLE_ENTRIES + j] = j;
        }
        SortLetters(0, n - 1, tables[slot]);
    }
}

// Draw 4: how many slots further on lies the word whose letter order each
// slot is read by.
static int32_t DrawPairing(void)
{
    int32_t u = DrawRandom() % 10;
    return u <= 2 ? 1 : u <= 5 ? 2 : 3;
}

// Reads word's n letters in the given order; a result that gives the word
// back would be no puzzle, so the word is reversed instead.
static void ScrambleWord(char *word, int32_t n, const int32_t *order)
{
    char candidate[WORD_SLOT_SIZE];
    for (int32_t j = 0; j < n; j++)
        candidate[j] = word[order[j]];
    candidate[n] = '\0';
    if (memcmp(candidate, word, (size_t)n) != 0) {
        memcpy(word, candidate, (size_t)n + 1);
    } else {
        for (int32_t j = 0; j < n; j++)
            word[j] = candidate[n - 1 - j];
        word[n] = '\0';
    }
}

int32_t MakePractice(int16_t minWordLength, int16_t maxWordLength, char *puzzle)
{
    assert(puzzle != NULL);
    assert(PRACTICE_MIN_LENGTH <= minWordLength && minWordLength <= maxWordLength &&
           maxWordLength <= PRACTICE_MAX_LENGTH);

    SeedRandom();
    int32_t length = DrawLength(minWordLength, maxWordLength);

    DictionaryReader reader;
    if (!OpenDictionary((int16_t)length, &reader))
        return RESULT_NO_DICTIONARY;
    // An empty (or negative) count has no word to pick, and would never bring
    // a pick into range; treat it as no dictionary, after the one draw.
    if (reader.count <= 0) {
        CloseDictionary(&reader);
        return RESULT_NO_DICTIONARY;
    }
    int32_t slotPicks[PUZZLE_WORDS];
    DrawSlotPicks(reader.count, slotPicks);

    // Work on a copy, so a failure leaves the caller's block exactly as it
    // was; bytes after each word's NUL stay as the caller had them.
    char block[PUZZLE_SIZE];
    memcpy(block, puzzle, PUZZLE_SIZE);
    int read = ReadSlotWords(&reader, length, slotPicks, block);
    CloseDictionary(&reader);
    if (!read)
        return RESULT_NO_DICTIONARY;

    int32_t n = (int32_t)strlen(block);
    int32_t tables[PUZZLE_WORDS][LETTER_TABLE_SIZE];
    SortSlotLetters(block, n, tables);
    int32_t s = DrawPairing();
    for (int32_t slot = 0; slot < PUZZLE_WORDS; slot++) {
        const int32_t *order = tables[(slot + s) % PUZZLE_WORDS] + LETTER_TABLE_ENTRIES;
        ScrambleWord(block + slot * WORD_SLOT_SIZE, n, order);
    }

    memcpy(puzzle, block, PUZZLE_SIZE);
    return RESULT_OK;
}
