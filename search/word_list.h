// The word list that the searches read: one word a line, or a word and how
// often it is used (its count), after tabs or spaces, as frequency lists
// are written (the rule of search/list_line.h). The file is mapped into
// memory and read in place, a block of bytes at a time, by each query. A
// list may also be a compiled index of such a text (search/word_index.h),
// which reads as the same words.
#ifndef UNMUDDLE_SEARCH_WORD_LIST_H
#define UNMUDDLE_SEARCH_WORD_LIST_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "search/list_line.h"

// SSE2 wherever the compiler targets it (every x86-64 build), unless the
// build asks for the portable code in its place (UNMUDDLE_SEARCH_FALLBACKS),
// which is how that code is tested.
#if defined(__SSE2__) && !defined(UNMUDDLE_SEARCH_FALLBACKS)
#define SEARCH_SSE2 1
#include <emmintrin.h>
#endif

#define WORD_LENGTH_CAP 255  // longer words are handed out at this length: no query reaches it
#define WORD_BLOCK_SIZE 64   // bytes classified at a time

// What a search needs of an index, once its header is checked.
struct IndexView {
    const uint32_t *masks = nullptr;    // each word's set of letters, ascending
    const uint32_t *entries = nullptr;  // per word its letters' start and its line
    const uint32_t *byLine = nullptr;   // the words in line order
    const double *counts = nullptr;     // each word's count, or null for none
    uint32_t words = 0;
    uint32_t letterBytes = 0;  // where the padding after the letters starts
    uint64_t sourceSize = 0;   // the text it was made from: its size and checksum
    uint64_t sourceSum[4] = {0, 0, 0, 0};
    long listed = 0, skipped = 0, counted = 0;  // what a scan of that text counts
    double total = 0;
    bool hasIdentity = false;  // the text file's identity (FileIdentity) was recorded
    uint64_t identity[5] = {0, 0, 0, 0, 0};
};

// A file as the system names it: one edited, replaced or copied has another
// identity. The times are in nanoseconds; `changed` is the time of the last
// change to the file or its name, which no copy keeps and no program sets.
// (Read in word_index.cpp, whose indexes record their text's.)
struct FileIdentity {
    uint64_t device = 0, file = 0, size = 0;
    int64_t modified = 0, changed = 0;
    bool operator==(const FileIdentity &other) const;
};

// The identity of the open file fd; false when the system gives none.
bool IdentityOf(int fd, FileIdentity *out);

// The identity of the file at path; false when it has none or is not there.
bool IdentityOfPath(const char *path, FileIdentity *out);

struct WordList {
    const char *text = nullptr;  // the file's bytes (an index's: its words' letters)
    size_t size = 0;             // bytes in text
    bool indexed = false;        // an index: `index` says where its words are
    IndexView index;
    mutable bool damaged = false;   // an index word read was found damaged
    const void *mapping = nullptr;  // what LoadWordList mapped (MapGuarded), to unmap
    size_t mappedSize = 0;          // its bytes
    std::string owned;              // the bytes, when they were read or given
    bool fromFile = false;          // read from a regular file, whose identity it was then:
    FileIdentity identity;          // a caller can tell when the file has changed since

    WordList() = default;
    WordList(const WordList &) = delete;
    WordList &operator=(const WordList &) = delete;
    ~WordList();
    // Empties the list, its file unmapped, so that it can be loaded again.
    void Reset();
};

// What a pass over the list found.
struct WordCounts {
    long words = 0;    // lines that are words
    long skipped = 0;  // lines that are not words (empty lines are neither)
    long counted = 0;  // words given with a count
    double total = 0;  // the counts added up
};

// Reads the list at path into *list: a regular file, or a pipe (read whole,
// within LINE_CAP bytes a line and WORD_LIST_PIPE_CAP in all; a named pipe
// with no writer holds nothing). A UTF-8 byte-order mark at the start is
// passed over. On failure returns false and puts the reason into *error.
#define WORD_LIST_PIPE_CAP (256u << 20)
bool LoadWordList(const char *path, WordList *list, std::string *error);

// Opens a list for reading as LoadWordList does: a named pipe with no writer
// opens at once, and then reads as empty, rather than waiting for one; from
// there on a read waits for a writer's lines. -1 (errno set) on failure.
int OpenWordListFile(const char *path);

// Takes a list held in memory, for tests and fuzzing; it reads as a file of
// those bytes would, a byte-order mark passed over.
void WordListFromText(const std::string &text, WordList *list);

// Marks, in one block, the line ends (bit k for byte k) and the bytes that
// are neither letters (IsListLetter) nor line ends. A block is wide so that
// the loop over its line ends, whose length the data decides, is entered
// seldom.
inline void ClassifyWordBlock(const unsigned char *p, uint64_t *lineEnds, uint64_t *others)
{
#if defined(SEARCH_SSE2)
    uint64_t ends = 0, rest = 0;
    for (int part = 0; part < WORD_BLOCK_SIZE / 16; part++) {
        __m128i v = _mm_loadu_si128((const __m128i *)(p + 16 * part));
        __m128i end = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
        // IsListLetter, 16 bytes at a time.
        __m128i x = _mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
        __m128i letter = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(25)), x);
        ends |= (uint64_t)(unsigned)_mm_movemask_epi8(end) << (16 * part);
        rest |= (uint64_t)(~(unsigned)_mm_movemask_epi8(_mm_or_si128(letter, end)) & 0xFFFFu)
                << (16 * part);
    }
#else
    uint64_t ends = 0, rest = 0;
    for (int k = 0; k < WORD_BLOCK_SIZE; k++) {
        ends |= (uint64_t)(p[k] == '\n') << k;
        rest |= (uint64_t)(p[k] != '\n' && !IsListLetter(p[k])) << k;
    }
#endif
    *lineEnds = ends;
    *others = rest;
}

#define WORD_CHUNK 512  // words handed out at a time (a few more at times)

// The words of one chunk: where each starts in the list's text, its length
// (at most WORD_LENGTH_CAP), its line (from 0) and its count (0 for none).
struct WordChunk {
    uint32_t start[WORD_CHUNK + WORD_BLOCK_SIZE];  // a block's lines past a full chunk
    uint32_t line[WORD_CHUNK + WORD_BLOCK_SIZE];
    double frequency[WORD_CHUNK + WORD_BLOCK_SIZE];
    uint8_t length[WORD_CHUNK + WORD_BLOCK_SIZE];
    int count;
};

// Hands out, a chunk at a time to take(const WordChunk &), each line that is
// a word of a length for which lengthOk[length] is true, in list order. Its
// lines are read by the one rule of a list's lines (ReadListLine), a CR
// before an LF passed over: empty lines are passed over, lines that are not
// words are skipped and counted. Only line ends and the rare bytes that are
// not letters cost any work of their own, and a line of the wrong length
// costs no branch.
template <typename Take>
WordCounts ScanIndexWords(const WordList &list, const bool *lengthOk, Take take);

template <typename Take> WordCounts ScanWords(const WordList &list, const bool *lengthOk, Take take)
{
    if (list.indexed)
        return ScanIndexWords(list, lengthOk, take);
    const unsigned char *text = (const unsigned char *)list.text;
    size_t size = list.size;
    WordCounts counts;
    WordChunk chunk;
    chunk.count = 0;
    size_t lineStart = 0;
    unsigned others = 0;  // bytes of the line that are not letters
    long lines = 0;       // lines ended, empty ones too
    long empty = 0;
    // Ends the line at lineStart with its letters ending at lineEnd, and
    // starts the next at `next`; a line of no letters is passed over.
    auto endLine = [&](size_t lineEnd, size_t next, double frequency) {
        size_t n = lineEnd - lineStart;
        uint8_t kept = (uint8_t)(n < WORD_LENGTH_CAP ? n : WORD_LENGTH_CAP);
        chunk.start[chunk.count] = (uint32_t)lineStart;
        chunk.line[chunk.count] = (uint32_t)lines;
        chunk.frequency[chunk.count] = frequency;
        chunk.length[chunk.count] = kept;
        chunk.count += lengthOk[kept] & (n != 0);
        lines++;
        empty += n == 0;
        lineStart = next;
    };
    for (size_t b = 0; b < size || lineStart < size; b += WORD_BLOCK_SIZE) {
        // The last piece is padded with line ends, which end its last line
        // and then make empty lines of their own.
        unsigned char tail[WORD_BLOCK_SIZE];
        const unsigned char *block = text + b;
        if (b + WORD_BLOCK_SIZE > size) {
            memset(tail, '\n', sizeof tail);
            if (b < size)
                memcpy(tail, text + b, size - b);
            block = tail;
        }
        uint64_t ends, rest;
        ClassifyWordBlock(block, &ends, &rest);
        if ((rest | others) == 0) {
            // The usual block: letters and line ends only.
            for (; ends != 0; ends &= ends - 1) {
                size_t lineEnd = b + (unsigned)__builtin_ctzll(ends);
                endLine(lineEnd, lineEnd + 1, 0);
            }
        } else {
            for (uint64_t events = ends | rest; events != 0; events &= events - 1) {
                unsigned k = (unsigned)__builtin_ctzll(events);
                if ((rest >> k) & 1) {
                    others++;
                    continue;
                }
                size_t lineEnd = b + k;
                if (others != 0 && lineEnd > lineStart && text[lineEnd - 1] == '\r') {
                    lineEnd--;  // a CRLF line end; its CR was counted among the others
                    others--;
                }
                // Only a line holding bytes other than letters needs the rule
                // read out: one of letters alone is a word as it stands.
                ListLine word;
                if (others != 0)
                    word = ReadListLine(text + lineStart, lineEnd - lineStart);
                if (word.length != 0) {
                    counts.counted += word.counted;
                    counts.total += word.count;
                    others = 0;
                    endLine(lineStart + word.length, b + k + 1, word.count);
                } else if (others != 0) {
                    counts.skipped++;
                    others = 0;
                    endLine(lineStart, b + k + 1, 0);  // passed over like an empty line
                } else {
                    endLine(lineEnd, b + k + 1, 0);
                }
            }
        }
        if (chunk.count >= WORD_CHUNK) {
            take(chunk);
            chunk.count = 0;
        }
    }
    if (chunk.count > 0)
        take(chunk);
    counts.words = lines - empty;
    return counts;
}

// What the text an index was made from held (kept in its header).
inline WordCounts IndexCounts(const WordList &list)
{
    WordCounts counts;
    counts.words = list.index.listed;
    counts.skipped = list.index.skipped;
    counts.counted = list.index.counted;
    counts.total = list.index.total;
    return counts;
}

// Where word i of an index lies among its letters: false when its place
// is damaged (empty, past the letters, or longer than any word).
inline bool IndexPlace(const IndexView &x, uint32_t i, uint32_t *start, uint32_t *n)
{
    uint32_t from = x.entries[2 * i], end = x.entries[2 * i + 2];
    if (from >= end || end > x.letterBytes || end - from > WORD_LENGTH_CAP)
        return false;
    *start = from;
    *n = end - from;
    return true;
}

// An index's words handed out as ScanWords hands out a text's, in line
// order; a word whose place is damaged is passed over.
template <typename Take>
WordCounts ScanIndexWords(const WordList &list, const bool *lengthOk, Take take)
{
    const IndexView &x = list.index;
    WordChunk chunk;
    chunk.count = 0;
    for (uint32_t k = 0; k < x.words; k++) {
        uint32_t i = x.byLine[k];
        if (i >= x.words) {
            list.damaged = true;
            continue;
        }
        uint32_t start, n;
        if (!IndexPlace(x, i, &start, &n)) {
            list.damaged = true;
            continue;
        }
        chunk.start[chunk.count] = start;
        chunk.line[chunk.count] = x.entries[2 * i + 1];
        chunk.frequency[chunk.count] = x.counts != nullptr ? x.counts[i] : 0;
        chunk.length[chunk.count] = (uint8_t)n;
        chunk.count += lengthOk[n];
        if (chunk.count >= WORD_CHUNK) {
            take(chunk);
            chunk.count = 0;
        }
    }
    if (chunk.count > 0)
        take(chunk);
    return IndexCounts(list);
}

#endif
