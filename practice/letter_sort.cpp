// The letter sort: a recursive quicksort of a LetterTable whose pivot is the
// larger of the first two different keys and whose partition swaps before it
// scans. Its treatment of equal keys decides the scrambles, so keep it as is.
#include "practice/letter_sort.h"

#include <assert.h>
#include <stddef.h>

static void SwapEntries(int32_t *table, int32_t a, int32_t b)
{
    int32_t key = table[a];
    table[a] = table[b];
    table[b] = key;
    int32_t value = table[LETTER_TABLE_ENTRIES + a];
    table[LETTER_TABLE_ENTRIES + a] = table[LETTER_TABLE_ENTRIES + b];
    table[LETTER_TABLE_ENTRIES + b] = value;
}

int32_t FindPivot(int32_t first, int32_t last, int32_t *table)
{
    assert(table != NULL && first >= 0 && last < LETTER_TABLE_ENTRIES);
    int32_t firstKey = table[first];
    for (int32_t k = first + 1; k <= last; k++) {
        if (table[k] > firstKey)
            return k;
        if (table[k] < firstKey)
            return first;
    }
    return -1;
}

int32_t PartitionLetters(int32_t first, int32_t last, int32_t pivot, int32_t *table)
{
    assert(table != NULL && first >= 0 && first < last && last < LETTER_TABLE_ENTRIES);
    int32_t l = first;
    int32_t r = last;
    // The scans need no bounds of their own: the range holds a key below the
    // pivot and one equal to it, and every swap puts a stopper ahead of them.
    for (;;) {
        SwapEntries(table, l, r);
        while (table[l] < pivot) {
            l++;
            assert(l <= last);
        }
        while (table[r] >= pivot) {
            r--;
            assert(r >= first);
        }
        if (l > r)
            return l;
    }
}

void SortLetters(int32_t first, int32_t last, int32_t *table)
{
    assert(table != NULL);
    if (last <= first)
        return;
    int32_t p = FindPivot(first, last, table);
    if (p == -1)
        return;
    int32_t k = PartitionLetters(first, last, table[p], table);
    SortLetters(first, k - 1, table);
    SortLetters(k, last, table);
}
