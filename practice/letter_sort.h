// The letter sort: a small in-place quicksort of key/value pairs whose order
// among equal keys decides how repeated letters are scrambled.
#ifndef UNMUDDLE_PRACTICE_LETTER_SORT_H
#define UNMUDDLE_PRACTICE_LETTER_SORT_H

#include <stdint.h>

#define LETTER_TABLE_ENTRIES 9                        // keys 0..8, values 0..8
#define LETTER_TABLE_SIZE (2 * LETTER_TABLE_ENTRIES)  // int32_t cells in a LetterTable

// table[k] is key k and table[LETTER_TABLE_ENTRIES + k] its value. Only
// entries first..last are read or written.
void SortLetters(int32_t first, int32_t last, int32_t *table);
int32_t FindPivot(int32_t first, int32_t last, int32_t *table);
int32_t PartitionLetters(int32_t first, int32_t last, int32_t pivot, int32_t *table);

#endif
