// A word list compiled for the searches: the same words, lines and counts as
// the text it was made from, laid out so that a query reads only the words
// that can take part, and nothing is parsed at start.
//
// The file (little-endian throughout):
//   header    WORD_INDEX_HEADER bytes: magic, version, what the list held,
//             the text's size and checksum, the text file's identity, and
//             where each section starts and how long it is
//   masks     uint32 per word: the set of its letters, bit LetterBit(c) for
//             letter c, in ascending order; equal sets by sorted letters,
//             then by line, so that the anagrams of a word are side by side
//   entries   uint32 pairs per word in the same order, where its letters
//             start in `letters` and its line, then one more start, so that
//             a word's length is the next start less its own
//   byLine    uint32 per word: the words in the order of the text's lines
//   counts    double per word, its count in the list, when any word had one
//   letters   the words' letters as the text spelled them, back to back,
//             then WORD_INDEX_PADDING bytes of line ends
//
// The file is outside input. Opening it checks the header and that every
// section lies inside the file; a word's start and length are checked each
// time it is read, so a damaged file can give wrong words but never a read
// outside it, and a word whose letters are not its set is reported.
#ifndef UNMUDDLE_SEARCH_WORD_INDEX_H
#define UNMUDDLE_SEARCH_WORD_INDEX_H

#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "search/word_list.h"

#define WORD_INDEX_MAGIC "UMWINDEX"
#define WORD_INDEX_VERSION 1
#define WORD_INDEX_HEADER 192
#define WORD_INDEX_PADDING 64  // past the last word: a block's load stays inside
#define WORD_INDEX_NAME "words.index"
#define WORD_INDEX_EXTENSION ".index"  // in place of a text list's ".txt"
#define WORD_INDEX_DENSE 16            // letters (and blanks) from which most words can take part

// Where each field of the header starts.
#define INDEX_AT_VERSION 8
#define INDEX_AT_HEADER_SIZE 12
#define INDEX_AT_WORDS 16
#define INDEX_AT_LETTER_BYTES 20
#define INDEX_AT_LISTED 24
#define INDEX_AT_SKIPPED 32
#define INDEX_AT_COUNTED 40
#define INDEX_AT_TOTAL 48
#define INDEX_AT_SOURCE_SIZE 56
#define INDEX_AT_SOURCE_SUM 64
#define INDEX_AT_HAS_IDENTITY 96
#define INDEX_AT_IDENTITY 104  // device, file, size, modified, changed: 8 bytes each
#define INDEX_AT_MASKS 144
#define INDEX_AT_ENTRIES 152
#define INDEX_AT_BY_LINE 160
#define INDEX_AT_COUNTS 168  // 0 when no word had a count
#define INDEX_AT_LETTERS 176
#define INDEX_AT_FILE_SIZE 184

// Letters by how often they appear in words, the commonest first: the rare
// letters take the high bits, so that the words holding a letter a query
// lacks sit in a few long runs, each passed over with one search.
#define WORD_INDEX_LETTER_ORDER "esiarntolcdugpmhbyfvkwzxqj"

// The bit of letter c ('a'..'z' or 'A'..'Z') in a word's set.
inline uint32_t LetterBit(unsigned char c)
{
    static const uint8_t bits[26] = {3, 16, 9,  10, 0, 18, 12, 15, 2,  25, 20, 8,  14,
                                     5, 7,  13, 24, 4, 1,  6,  11, 19, 21, 23, 17, 22};
    return 1u << bits[(c | 0x20) - 'a'];
}

// Now, on the clock and in the units of FileIdentity's times.
int64_t FileClockNow();

// Timestamps may be this coarse (FAT keeps 2 s); a text changed within it of
// its last change could keep its identity, so the index is not made until
// this much after the text's last change.
#define IDENTITY_GRAIN_NS 2000000000LL

// The index of `list` (a text list). `source`, when given, is the identity
// of the text file, recorded so that a search that finds the two side by
// side can tell that the index is still that text's.
std::string MakeWordIndex(const WordList &list, const FileIdentity *source);

// Whether bytes[0..size-1] start as an index does (its magic).
bool LooksLikeWordIndex(const char *bytes, size_t size);

// Takes bytes[0..size-1] (aligned to 8 bytes) as an index into *list, which
// then reads as the text it was made from. False, with the reason, when the
// header or a section is damaged.
bool OpenWordIndex(const char *bytes, size_t size, WordList *list, std::string *why);

// The text's identity recorded in an index, or false when none was.
bool IndexSource(const WordList &list, FileIdentity *out);

// Hands take(i) each word i of an index whose letters are all in `allowed`
// (a set of LetterBit()s), or, with blanks, all but at most `blanks` of
// them, in the index's order. Words are passed over by runs: where a word
// holds a letter not allowed, every word of the same higher letters that
// holds it too is skipped with one galloping search.
template <typename Take>
void ForEachIndexWord(const WordList &list, uint32_t allowed, int blanks, Take take)
{
    const uint32_t *masks = list.index.masks;
    uint32_t n = list.index.words;
    if (blanks > 0) {
        for (uint32_t i = 0; i < n; i++) {
            if (__builtin_popcount(masks[i] & ~allowed) <= blanks)
                take(i);
        }
        return;
    }
    uint32_t i = 0;
    while (i < n) {
        uint32_t bad = masks[i] & ~allowed;
        if (bad == 0) {
            take(i);
            i++;
            continue;
        }
        // Every set that shares the bits above the highest bad one, and has
        // that one too, comes before `next`.
        int b = 31 - __builtin_clz(bad);
        uint64_t next = (((uint64_t)masks[i] >> b) + 1) << b;
        if (next > 0xFFFFFFFFu)
            return;
        uint32_t lo = i, step = 1;
        while (lo + step < n && masks[lo + step] < next) {
            lo += step;
            step *= 2;
        }
        uint32_t hi = lo + step < n ? lo + step : n;  // masks[hi] >= next, or hi == n
        while (lo + 1 < hi) {
            uint32_t mid = lo + (hi - lo) / 2;
            if (masks[mid] < next)
                lo = mid;
            else
                hi = mid;
        }
        i = hi;
    }
}

// The set of letters (LetterBit()s) in text[0..n-1], or false when a byte
// is not a letter.
inline bool LettersOf(const char *text, uint32_t n, uint32_t *mask)
{
    uint32_t m = 0;
    for (uint32_t k = 0; k < n; k++) {
        unsigned char c = (unsigned char)text[k];
        if (!IsListLetter(c))
            return false;
        m |= LetterBit(c);
    }
    *mask = m;
    return true;
}

// As ScanWords, but only the words that the letters of `allowed` can spell
// (all their letters in it, or all but `blanks` of them) need be handed out;
// others may be. A text is scanned whole; an index hands out only those,
// still in line order, and passes over (marking the list damaged) a word
// whose place or letters are not what its set says.
template <typename Take>
WordCounts ScanWordsWithin(const WordList &list, uint32_t allowed, int blanks, const bool *lengthOk,
                           Take take)
{
    if (!list.indexed)
        return ScanWords(list, lengthOk, take);
    const IndexView &x = list.index;
    std::vector<uint64_t> hits;  // line << 32 | word
    // Words of a length not asked for are passed over before they are
    // sorted or read (a damaged place is kept, to be told below).
    auto LengthOk = [&](uint32_t i) {
        uint32_t start, n;
        return !IndexPlace(x, i, &start, &n) || lengthOk[n];
    };
    if (__builtin_popcount(allowed) + blanks >= WORD_INDEX_DENSE) {
        // Most words can take part: read them in line order, which needs no
        // sort, rather than by runs of sets.
        for (uint32_t k = 0; k < x.words; k++) {
            uint32_t i = x.byLine[k];
            if (i >= x.words)
                list.damaged = true;
            else if (__builtin_popcount(x.masks[i] & ~allowed) <= blanks && LengthOk(i))
                hits.push_back((uint64_t)x.entries[2 * i + 1] << 32 | i);
        }
    } else {
        ForEachIndexWord(list, allowed, blanks, [&](uint32_t i) {
            if (LengthOk(i))
                hits.push_back((uint64_t)x.entries[2 * i + 1] << 32 | i);
        });
        std::sort(hits.begin(), hits.end());
    }
    WordChunk chunk;
    chunk.count = 0;
    for (size_t h = 0; h < hits.size(); h++) {
        uint32_t i = (uint32_t)hits[h];
        uint32_t start, n, mask;
        if (!IndexPlace(x, i, &start, &n)) {
            list.damaged = true;
            continue;
        }
        if (!LettersOf(list.text + start, n, &mask) || mask != x.masks[i]) {
            list.damaged = true;
            continue;
        }
        chunk.start[chunk.count] = start;
        chunk.line[chunk.count] = (uint32_t)(hits[h] >> 32);
        chunk.frequency[chunk.count] = x.counts != nullptr ? x.counts[i] : 0;
        chunk.length[chunk.count] = (uint8_t)n;
        if (++chunk.count == WORD_CHUNK) {
            take(chunk);
            chunk.count = 0;
        }
    }
    if (chunk.count > 0)
        take(chunk);
    return IndexCounts(list);
}

// Where the index that may stand for the text list at textPath is: beside
// it, its name's ".txt" made WORD_INDEX_EXTENSION (words.txt, words.index).
// Empty for a name not ending in ".txt" (standard input, an index itself),
// which has no index beside it.
std::string IndexBesidePath(const std::string &textPath);

enum IndexBeside {
    INDEX_BESIDE_USED,     // *list is the index, and still the text's
    INDEX_BESIDE_NONE,     // no index there, or one of another text or of the text as it was
    INDEX_BESIDE_DAMAGED,  // an index there cannot be read: *why says why
};

// Reads into *list the index beside the text list at textPath when that
// index is sure to be the text's: the identity it recorded of the text is
// the text's identity now. Otherwise *list is left empty.
IndexBeside OpenIndexBeside(const std::string &textPath, WordList *list, std::string *why);

// Takes bytes as an index into *list, keeping a copy of them (for tests and
// fuzzing); as OpenWordIndex.
bool IndexFromBytes(const std::string &bytes, WordList *list, std::string *why);

#endif
