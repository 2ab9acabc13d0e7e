// The dictionary reader: opens "%ddct.idx", reads its count and hands out its
// records in file order, a 64 KiB block of whole records at a time. And the
// writer that mkdict and the benchmarks make the same format with.
#include "lookup/dictionary.h"

#include <assert.h>
#include <string.h>
#include <sys/stat.h>

#ifdef _WIN32
typedef struct _stat FileStatus;
#define StatByName(name, status) _stat((name), (status))
#define StatOpenFile(file, status) _fstat(_fileno(file), (status))
#define IsRegularFile(mode) (((mode)&_S_IFMT) == _S_IFREG)
#else
typedef struct stat FileStatus;
#define StatByName(name, status) stat((name), (status))
#define StatOpenFile(file, status) fstat(fileno(file), (status))
#define IsRegularFile(mode) S_ISREG(mode)
#endif

static const char SIX_LETTER_NAME[] = "6dct.idx";  // the one file with a header

// Only the name decides whether there is a header, wherever the file lies.
static int HasHeader(const char *path)
{
    const char *name = path;
    for (const char *p = path; *p != '\0'; p++) {
#ifdef _WIN32
        if (*p == '/' || *p == '\\' || *p == ':')
#else
        if (*p == '/')
#endif
            name = p + 1;
    }
    return strcmp(name, SIX_LETTER_NAME) == 0;
}

void DictionaryFileName(int16_t length, char *name)
{
    assert(name != NULL);
    snprintf(name, DICT_NAME_SIZE, "%ddct.idx", (int)length);
}

int32_t OpenDictionary(int16_t length, DictionaryReader *reader)
{
    char name[DICT_NAME_SIZE];
    DictionaryFileName(length, name);
    return OpenDictionaryPath(name, length, reader);
}

int32_t OpenDictionaryPath(const char *path, int16_t length, DictionaryReader *reader)
{
    assert(path != NULL && reader != NULL);
    reader->file = NULL;
    reader->count = 0;
    reader->length = length;
    reader->next = 0;
    reader->held = 0;
    reader->used = 0;
    reader->ended = 0;
    reader->damage = DICT_SOUND;
    reader->size = 0;
    reader->records = 0;

    // The existence check is by name, before anything is opened; a symbolic
    // link loop or a dangling link fails it and counts as missing.
    FileStatus status;
    if (StatByName(path, &status) != 0)
        return 0;
    // Settled before opening too: opening a named pipe would wait, forever,
    // for a writer that never comes.
    if (!IsRegularFile(status.st_mode))
        return 0;

    // A file we may not read counts as missing too: the callers only know
    // "no dictionary", and that is what the user can act on.
    FILE *file = fopen(path, "rb");
    if (file == NULL)
        return 0;

    // fopen happily opens a directory on Linux; only a regular file will do.
    if (StatOpenFile(file, &status) != 0 || !IsRegularFile(status.st_mode)) {
        fclose(file);
        return 0;
    }
    reader->file = file;
    reader->size = (int64_t)status.st_size;
    // The reader does its own 64 KiB blocks; a stream buffer underneath would
    // only copy every byte twice and cost extra reads.
    setvbuf(file, NULL, _IONBF, 0);

    // Header and count come in one read. A file too short for them holds no
    // records: it opens with a count of 0 rather than failing, like a file
    // that says 0.
    unsigned char start[DICT_HEADER_SIZE + DICT_COUNT_SIZE];
    size_t startSize = HasHeader(path) ? sizeof start : DICT_COUNT_SIZE;
    if (fread(start, 1, startSize, file) != startSize) {
        reader->ended = 1;
        reader->damage = DICT_TOO_SHORT;
        return 1;
    }
    const unsigned char *countBytes = start + startSize - DICT_COUNT_SIZE;
    uint32_t count = (uint32_t)countBytes[0] | ((uint32_t)countBytes[1] << 8) |
                     ((uint32_t)countBytes[2] << 16) | ((uint32_t)countBytes[3] << 24);
    reader->count = (int32_t)count;
    reader->records = (reader->size - (int64_t)startSize) / DICT_RECORD_SIZE;
    if (reader->count < 0)
        reader->damage = DICT_NEGATIVE_COUNT;
    else if (reader->count > reader->records)
        reader->damage = DICT_COUNT_PAST_END;
    return 1;
}

int32_t DescribeDictionaryDamage(const DictionaryReader *reader, char *text, size_t size)
{
    assert(reader != NULL && text != NULL);
    switch (reader->damage) {
    case DICT_TOO_SHORT:
        snprintf(text, size, "it is too short to hold its word count (%lld bytes)",
                 (long long)reader->size);
        return 1;
    case DICT_NEGATIVE_COUNT:
        snprintf(text, size, "its word count is %ld", (long)reader->count);
        return 1;
    case DICT_COUNT_PAST_END:
        snprintf(text, size, "its word count is %ld, but it holds %lld words", (long)reader->count,
                 (long long)reader->records);
        return 1;
    default: return 0;
    }
}

// Makes sure the block holds a record not yet handed out; 0 at the end.
static int32_t FillBlock(DictionaryReader *reader)
{
    assert(reader != NULL && reader->file != NULL);
    if (reader->used < reader->held)
        return 1;
    if (reader->ended || reader->next >= reader->count)
        return 0;
    // Ask only for counted records, so bytes after the last one are never
    // requested; a short read means the file has run out.
    int32_t wanted = reader->count - reader->next;
    if (wanted > DICT_BLOCK_RECORDS)
        wanted = DICT_BLOCK_RECORDS;
    size_t bytes = (size_t)wanted * DICT_RECORD_SIZE;
    size_t got = fread(reader->block, 1, bytes, reader->file);
    if (got < bytes)
        reader->ended = 1;
    // A record cut off by the end of the file is dropped.
    reader->held = (int32_t)(got / DICT_RECORD_SIZE);
    reader->used = 0;
    return reader->held > 0;
}

int32_t ReadDictRecord(DictionaryReader *reader, char *record)
{
    assert(record != NULL);
    if (!FillBlock(reader))
        return 0;
    memcpy(record, reader->block + (size_t)reader->used * DICT_RECORD_SIZE, DICT_RECORD_SIZE);
    reader->used++;
    reader->next++;
    return 1;
}

int32_t ReadDictRecords(DictionaryReader *reader, const unsigned char **records)
{
    assert(records != NULL);
    if (!FillBlock(reader))
        return 0;
    int32_t handed = reader->held - reader->used;
    *records = reader->block + (size_t)reader->used * DICT_RECORD_SIZE;
    reader->used = reader->held;
    reader->next += handed;
    return handed;
}

void CloseDictionary(DictionaryReader *reader)
{
    assert(reader != NULL && reader->file != NULL);
    fclose(reader->file);
    reader->file = NULL;
}

int32_t WriteDictionaryStart(FILE *out, int16_t length, int32_t count)
{
    if (length == DICT_HEADER_LENGTH) {
        // Read by no one: it names the file for a person who opens it.
        unsigned char header[DICT_HEADER_SIZE] = {0};
        snprintf((char *)header, sizeof header, "Un-Muddle dictionary: %d-letter words", length);
        if (fwrite(header, sizeof header, 1, out) != 1)
            return 0;
    }
    unsigned char bytes[DICT_COUNT_SIZE];
    for (int i = 0; i < DICT_COUNT_SIZE; i++)
        bytes[i] = (unsigned char)((uint32_t)count >> (8 * i));
    return fwrite(bytes, sizeof bytes, 1, out) == 1;
}

int32_t WriteDictionaryRecord(FILE *out, const char *word, size_t n)
{
    assert(n <= DICT_RECORD_SIZE);
    unsigned char record[DICT_RECORD_SIZE] = {0};
    memcpy(record, word, n);
    return fwrite(record, sizeof record, 1, out) == 1;
}
