// Reading the per-length dictionary files: "%ddct.idx" in the current folder,
// an optional 50-byte header (6dct.idx only), a signed 32-bit little-endian
// record count, then 9-byte records read strictly front to back; and
// writing them, for the tools.
#ifndef UNMUDDLE_LOOKUP_DICTIONARY_H
#define UNMUDDLE_LOOKUP_DICTIONARY_H

#include <stdint.h>
#include <stdio.h>

#define DICT_RECORD_SIZE 9       // one record: up to 8 letters, NUL, filler
#define DICT_HEADER_SIZE 50      // skipped at the start of 6dct.idx only
#define DICT_COUNT_SIZE 4        // the little-endian record count
#define DICT_NAME_SIZE 32        // room for "%ddct.idx" with any int16_t length
#define DICT_BLOCK_RECORDS 7281  // records per block read: just under 64 KiB

// One open dictionary. The caller owns it (usually on its stack) from a
// successful OpenDictionary to its CloseDictionary.
struct DictionaryReader {
    FILE *file;       // open read-only, binary
    int32_t count;    // record count as stored
    int16_t length;   // word length that chose the file
    int32_t next;     // index of the next record to hand out
    int32_t held;     // whole records in block
    int32_t used;     // records of block already handed out
    int32_t ended;    // 1 once the file ran out or failed
    int32_t damage;   // DICT_SOUND or what is wrong
    int64_t size;     // the file's bytes when opened
    int64_t records;  // whole records it then held
    unsigned char block[DICT_BLOCK_RECORDS * DICT_RECORD_SIZE];  // read-ahead buffer
};

// What is wrong with a dictionary, as its size and count tell. The reader
// goes on as before whatever it is; only the tools, which can say so, ask.
#define DICT_SOUND 0           // nothing that the reader can see
#define DICT_TOO_SHORT 1       // too short for its header and count: read as 0 words
#define DICT_NEGATIVE_COUNT 2  // a count below 0: read as 0 words
#define DICT_COUNT_PAST_END 3  // more records counted than the file holds

// Returns 1 with the reader standing at record 0, or 0 when the dictionary
// counts as missing: no such file, not a regular file, or not openable.
// A file too short to hold its header or count opens with a count of 0.
int32_t OpenDictionary(int16_t length, DictionaryReader *reader);

// The same for a file named by path; the header is skipped exactly when the
// path's last component is "6dct.idx". length is recorded, never checked.
int32_t OpenDictionaryPath(const char *path, int16_t length, DictionaryReader *reader);

// Copies the next record into record[0..8] and returns 1; returns 0 once the
// stored count is reached, or when the file ends or fails before the record
// is whole. A partial last record is never handed out.
int32_t ReadDictRecord(DictionaryReader *reader, char *record);

// Hands out, without copying, every record left in the current block,
// reading the next block first if it is used up: *records points at the
// first of the returned number of whole records, which stay valid until the
// next call. Returns 0 where ReadDictRecord would. Lets a caller run a tight
// loop over a block; the two calls may be mixed.
int32_t ReadDictRecords(DictionaryReader *reader, const unsigned char **records);

void CloseDictionary(DictionaryReader *reader);

// Writes what is wrong with an open dictionary into text[size] as a phrase
// ("its word count is -1") and returns 1, or returns 0 when it is sound.
int32_t DescribeDictionaryDamage(const DictionaryReader *reader, char *text, size_t size);

// Writes the file name for a length ("%ddct.idx") into name[DICT_NAME_SIZE].
void DictionaryFileName(int16_t length, char *name);

// Writing a dictionary, for the tools that make one: the start of the file
// for `length` holding `count` records (the header first in the one file
// that has it, then the count), then each record in turn, a word of at most
// DICT_RECORD_SIZE bytes padded with NULs. Each returns 1, or 0 when the
// stream failed (errno says why).
#define DICT_HEADER_LENGTH 6  // the word length whose file has the header
int32_t WriteDictionaryStart(FILE *out, int16_t length, int32_t count);
int32_t WriteDictionaryRecord(FILE *out, const char *word, size_t n);

#endif
