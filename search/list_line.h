// The one rule for the lines of a word list, which every reader of a list
// follows: the searches' scan (and so the compiled index), unmuddle-mkdict
// and the searches' brute-force reference. A line is a word when it is
// letters alone, or letters, then tabs or spaces, then a count of digits, as
// frequency lists are written ("word", "word<TAB>123", "word  123"); any
// other line is not a word, and an empty line is no line at all. A UTF-8
// byte-order mark is passed over at the start of a list.
#ifndef UNMUDDLE_SEARCH_LIST_LINE_H
#define UNMUDDLE_SEARCH_LIST_LINE_H

#include <stddef.h>
#include <string.h>

#define WORD_COUNT_CAP 1e18  // a count's digits beyond this are not read: ranking needs no more
#define BYTE_ORDER_MARK "\xEF\xBB\xBF"  // as Windows editors start a UTF-8 file

// The letters a list's words are made of: a-z, and A-Z as the same letters.
// Every reader asks this one test (the scan's SSE2 code makes it 16 bytes
// at a time), so that it is the one place another alphabet would change.
inline bool IsListLetter(unsigned char c)
{
    return (unsigned)((c | 0x20) - 'a') < 26;
}

// The bytes of a byte-order mark at the start of a list's text: 3 or 0.
inline size_t ByteOrderMarkBytes(const char *text, size_t size)
{
    return size >= 3 && memcmp(text, BYTE_ORDER_MARK, 3) == 0 ? 3 : 0;
}

// What a list's line holds: a word of `length` letters at its start (0 for
// a line that is not a word), and whether a count came after it.
struct ListLine {
    size_t length = 0;
    bool counted = false;
    double count = 0;
};

// Reads line[0..n-1], given without its line end (the LF, and the CR of a
// CRLF), by the rule above.
inline ListLine ReadListLine(const unsigned char *line, size_t n)
{
    ListLine got;
    size_t letters = 0;
    while (letters < n && IsListLetter(line[letters]))
        letters++;
    if (letters == 0 || letters == n) {
        got.length = letters;
        return got;
    }
    size_t at = letters;
    while (at < n && (line[at] == '\t' || line[at] == ' '))
        at++;
    if (at == letters || at == n)
        return got;
    double value = 0;
    for (; at < n; at++) {
        if (line[at] < '0' || line[at] > '9')
            return got;
        if (value < WORD_COUNT_CAP)
            value = value * 10 + (line[at] - '0');
    }
    got.length = letters;
    got.counted = true;
    got.count = value;
    return got;
}

#endif
