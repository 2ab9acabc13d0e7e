// Fuzzes MakePractice: arbitrary dictionary bytes for any of the lengths 3 to
// 6, every pair of settings, any seed and any caller's block.
//
// Input: byte 0 picks the settings, byte 1 which of 3dct.idx..6dct.idx exist
// (bits 0..3), bytes 2..3 the clock's second, bytes 4..39 the block the
// caller passes in; the rest is the content of every dictionary that exists.
#include <string.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "lookup/dictionary.h"
#include "lookup/solver.h"
#include "practice/practice.h"

#define SHORTEST 3  // the settings' range
#define LONGEST 6
#define HEADER_BYTES 40  // settings, files, seed, block

static long FixedSecond;  // what the generator's clock says for this input

static long FuzzClock(void)
{
    return FixedSecond;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    EnterPrivateFolder(argc, argv);
    SetPracticeClock(FuzzClock);
    return 0;
}

// Every pair 3 <= min <= max <= 6, the only settings the command passes.
static void PickSettings(uint8_t choice, int16_t *min, int16_t *max)
{
    int index = choice % 10;
    for (int16_t lo = SHORTEST; lo <= LONGEST; lo++) {
        for (int16_t hi = lo; hi <= LONGEST; hi++) {
            if (index-- == 0) {
                *min = lo;
                *max = hi;
                return;
            }
        }
    }
}

static bool IsPuzzleRecord(const std::string &record, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        if (record[i] < 'A' || record[i] > 'Z')
            return false;
    }
    return record[length] == '\0';
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < HEADER_BYTES)
        return 0;
    int16_t min = 0, max = 0;
    PickSettings(data[0], &min, &max);
    unsigned present = data[1] & 0x0F;
    FixedSecond = (long)data[2] | ((long)data[3] << 8);
    char given[PUZZLE_SIZE];
    memcpy(given, data + 4, PUZZLE_SIZE);
    const uint8_t *file = data + HEADER_BYTES;
    size_t fileSize = size - HEADER_BYTES;

    for (int16_t length = SHORTEST; length <= LONGEST; length++) {
        char name[DICT_NAME_SIZE];
        DictionaryFileName(length, name);
        if (present & (1u << (length - SHORTEST)))
            WriteBytes(name, file, fileSize);
        else
            RemoveFile(name);
    }

    char puzzle[PUZZLE_SIZE];
    memcpy(puzzle, given, sizeof puzzle);
    int32_t result = MakePractice(min, max, puzzle);
    FUZZ_CHECK(result == RESULT_OK || result == RESULT_NO_DICTIONARY);
    if (result != RESULT_OK) {
        FUZZ_CHECK(memcmp(puzzle, given, sizeof puzzle) == 0);
        return 0;
    }

    // Four words of one length within the settings, from that length's file.
    size_t length = strnlen(puzzle, WORD_SLOT_SIZE);
    FUZZ_CHECK(length >= (size_t)min && length <= (size_t)max);
    FUZZ_CHECK(present & (1u << (length - SHORTEST)));
    std::vector<std::string> records = ExpectedRecords(file, fileSize, length == 6);
    for (int slot = 0; slot < PUZZLE_WORDS; slot++) {
        const char *word = puzzle + slot * WORD_SLOT_SIZE;
        const char *before = given + slot * WORD_SLOT_SIZE;
        FUZZ_CHECK(strnlen(word, WORD_SLOT_SIZE) == length);
        for (size_t i = 0; i < length; i++)
            FUZZ_CHECK(word[i] >= 'A' && word[i] <= 'Z');
        // Only the word and its NUL are written; the caller's bytes after it stay.
        FUZZ_CHECK(memcmp(word + length + 1, before + length + 1, WORD_SLOT_SIZE - length - 1) ==
                   0);

        bool rearranged = false;
        std::string letters = SortedLetters(word, length);
        for (const std::string &record : records) {
            if (IsPuzzleRecord(record, length) && SortedLetters(record.data(), length) == letters) {
                rearranged = true;
                break;
            }
        }
        FUZZ_CHECK(rearranged);

        // What Start Practice does next: the solver must find the picked word.
        char copy[WORD_SLOT_SIZE];
        memcpy(copy, word, sizeof copy);
        char answers[MAX_ANSWERS * ANSWER_SLOT_SIZE];
        int16_t count = 0;
        FUZZ_CHECK(SolveWord(copy, answers, &count) == RESULT_OK);
        FUZZ_CHECK(count >= 1);
    }

    // The same second gives the same puzzle.
    char again[PUZZLE_SIZE];
    memcpy(again, given, sizeof again);
    FUZZ_CHECK(MakePractice(min, max, again) == RESULT_OK);
    FUZZ_CHECK(memcmp(again, puzzle, sizeof again) == 0);
    return 0;
}
