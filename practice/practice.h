// The practice puzzle generator: four words of one drawn length, each
// scrambled by the sorted-letter order of another.
#ifndef UNMUDDLE_PRACTICE_PRACTICE_H
#define UNMUDDLE_PRACTICE_PRACTICE_H

#include <stdint.h>

#define PUZZLE_WORDS 4                  // slots in a puzzle block
#define PRACTICE_MIN_LENGTH 3           // the word lengths a puzzle may have,
#define PRACTICE_MAX_LENGTH 6           // the bundled dictionaries' own
#define PUZZLE_SIZE (PUZZLE_WORDS * 9)  // four 9-byte word slots

// Fills puzzle[0..35] and returns RESULT_OK, or returns RESULT_NO_DICTIONARY
// with all 36 bytes as the caller passed them. Expects PRACTICE_MIN_LENGTH
// <= minWordLength <= maxWordLength <= PRACTICE_MAX_LENGTH. Seeds from
// time() at every call.
int32_t MakePractice(int16_t minWordLength, int16_t maxWordLength, char *puzzle);

// Test seam: while set, MakePractice seeds from this instead of time().
// Pass a null pointer to go back to the clock.
void SetPracticeClock(long (*clock)(void));

#endif
