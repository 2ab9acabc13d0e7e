// The anagram solver: the dictionary words made of exactly the letters of one
// scrambled word, at most ten, in file order.
#ifndef UNMUDDLE_LOOKUP_SOLVER_H
#define UNMUDDLE_LOOKUP_SOLVER_H

#include <stdint.h>

#define RESULT_OK 1                 // looked up (possibly nothing found)
#define RESULT_NON_ALPHABETIC (-1)  // a byte outside 'A'..'Z' after upper-casing
#define RESULT_NO_DICTIONARY (-2)   // no usable dictionary for the length

// What the Solve command says of a word it could not look up, in the window
// and on the command line alike; %d is the word's number, from 1.
#define MESSAGE_NON_ALPHABETIC "Word %d contains non-alphabetic characters"
#define MESSAGE_NO_DICTIONARY "Word %d word length not supported (3 to 6 characters only)"

#define MAX_ANSWERS 10       // answers kept per word
#define WORD_SLOT_SIZE 9     // a word of up to 8 characters and its NUL
#define ANSWER_SLOT_SIZE 10  // one answer: up to 9 characters and its NUL
#define LETTER_COUNT 26      // counters 'A'..'Z'
#define LETTER_LIST_SIZE 9   // distinct letters of a word, then -1s

// Upper-cases one byte the way the Solve command does: 0x61..0x7F lose 0x20,
// every other byte stays.
char UpperCaseByte(char c);

// Upper-cases word[] in place, checks it and lists its anagrams into
// answers[k * ANSWER_SLOT_SIZE], k < *count. Always writes *count.
int32_t SolveWord(char *word, char *answers, int16_t *count);

// counts[0..25] := occurrences of 'A'..'Z' among text[0..n-1]; other bytes,
// NUL included, are not counted.
void CountLetters(int16_t *counts, const char *text, int32_t n);

// list[0..8] := indexes of the nonzero counters in ascending order, then -1.
void ListDistinctLetters(int16_t *list, const int16_t *counts);

// Test seam: while set, SolveWord takes the scalar pre-test even where the
// processor has the vector one, so that one machine tests both. Set it
// before any thread solves.
void SetSolverScalarPath(int forced);

#endif
