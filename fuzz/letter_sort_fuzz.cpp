// Fuzzes the letter sort over arbitrary tables and ranges: keys end in order,
// each value stays with its key, and nothing outside the range is read or
// written.
//
// Input: bytes 0 and 1 give first and last (0..8 each, either order); byte 2
// bit 0 chooses keys from single signed bytes (many repeats, as in words)
// rather than whole 32-bit numbers; the rest fills keys, then values.
#include <string.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "practice/letter_sort.h"

#define FILL_BYTES (LETTER_TABLE_SIZE * 4)  // enough for every cell as 32 bits

static int32_t Cell(const uint8_t *bytes, size_t size, size_t index, bool small)
{
    if (small)
        return index < size ? (int32_t)(int8_t)bytes[index] : 0;
    uint32_t cell = 0;
    for (size_t b = 0; b < 4; b++) {
        size_t at = index * 4 + b;
        cell |= (uint32_t)(at < size ? bytes[at] : 0) << (8 * b);
    }
    return (int32_t)cell;
}

static bool Inside(int32_t k, int32_t first, int32_t last)
{
    return k >= first && k <= last;
}

static std::vector<std::pair<int32_t, int32_t>> Pairs(const int32_t *table, int32_t first,
                                                      int32_t last)
{
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t k = first; k <= last; k++)
        pairs.emplace_back(table[k], table[LETTER_TABLE_ENTRIES + k]);
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    int32_t first = data[0] % LETTER_TABLE_ENTRIES;
    int32_t last = data[1] % LETTER_TABLE_ENTRIES;
    bool small = (data[2] & 1) != 0;
    const uint8_t *fill = data + 3;
    size_t fillSize = std::min(size - 3, (size_t)FILL_BYTES);

    // Exactly a table's size on the heap, so a step past either end is caught.
    int32_t *table = new int32_t[LETTER_TABLE_SIZE];
    int32_t given[LETTER_TABLE_SIZE];
    for (size_t i = 0; i < LETTER_TABLE_SIZE; i++)
        table[i] = given[i] = Cell(fill, fillSize, i, small);

    SortLetters(first, last, table);

    for (int32_t k = 0; k < LETTER_TABLE_ENTRIES; k++) {
        if (!Inside(k, first, last)) {
            FUZZ_CHECK(table[k] == given[k]);
            FUZZ_CHECK(table[LETTER_TABLE_ENTRIES + k] == given[LETTER_TABLE_ENTRIES + k]);
        }
    }
    if (first < last) {
        for (int32_t k = first; k < last; k++)
            FUZZ_CHECK(table[k] <= table[k + 1]);
        FUZZ_CHECK(Pairs(table, first, last) == Pairs(given, first, last));
    }

    // Other entries outside the range must not change the outcome inside it:
    // a sort that peeked at them would be caught here.
    int32_t *other = new int32_t[LETTER_TABLE_SIZE];
    for (int32_t k = 0; k < LETTER_TABLE_ENTRIES; k++) {
        bool inside = Inside(k, first, last);
        other[k] = inside ? given[k] : ~given[k];
        other[LETTER_TABLE_ENTRIES + k] =
            inside ? given[LETTER_TABLE_ENTRIES + k] : ~given[LETTER_TABLE_ENTRIES + k];
    }
    SortLetters(first, last, other);
    for (int32_t k = first; k <= last; k++) {
        FUZZ_CHECK(other[k] == table[k]);
        FUZZ_CHECK(other[LETTER_TABLE_ENTRIES + k] == table[LETTER_TABLE_ENTRIES + k]);
    }

    delete[] other;
    delete[] table;
    return 0;
}
