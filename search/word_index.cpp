// Makes and opens compiled word lists (see word_index.h).
#include "search/word_index.h"

#include <errno.h>
#include <string.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <time.h>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#endif

#include <algorithm>
#include <vector>

#include "search/little_endian.h"
#include "search/ranking.h"

namespace {

// Rounds the size up to a multiple of 8 with zero bytes: 13 becomes 16, and 16 stays 16.
void Align8(std::string *out)
{
    out->resize((out->size() + 7) & ~(size_t)7, '\0');
}

double GetDouble(const char *p)
{
    uint64_t bits = ReadLittle(p, 8);
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

#ifndef _WIN32
// Times become single counts of nanoseconds, so that two files can be compared to the full
// precision the system gives.
void FromStat(const struct stat &info, FileIdentity *out)
{
    out->device = (uint64_t)info.st_dev;
    out->file = (uint64_t)info.st_ino;
    out->size = (uint64_t)info.st_size;
    out->modified = (int64_t)info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec;
    out->changed = (int64_t)info.st_ctim.tv_sec * 1000000000 + info.st_ctim.tv_nsec;
}
#endif

// The change time counts too: a file rewritten and then given its old modification time back still
// differs by it.
bool FileIdentity::operator==(const FileIdentity &other) const
{
    return device == other.device && file == other.file && size == other.size &&
           modified == other.modified && changed == other.changed;
}

bool IdentityOf(int fd, FileIdentity *out)
{
#ifdef _WIN32
    HANDLE handle = (HANDLE)_get_osfhandle(fd);
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO basic;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info) ||
        !GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
        return false;
    out->device = info.dwVolumeSerialNumber;
    out->file = (uint64_t)info.nFileIndexHigh << 32 | info.nFileIndexLow;
    out->size = (uint64_t)info.nFileSizeHigh << 32 | info.nFileSizeLow;
    // 100-ns ticks since 1601: only compared, so left as they are.
    out->modified = basic.LastWriteTime.QuadPart * 100;
    out->changed = basic.ChangeTime.QuadPart * 100;
    // Volume and file numbers that are both zero cannot tell one file from another, so they count
    // as no identity.
    return out->file != 0 || out->device != 0;
#else
    struct stat info;
    if (fstat(fd, &info) != 0)
        return false;
    FromStat(info, out);
    return true;
#endif
}

bool IdentityOfPath(const char *path, FileIdentity *out)
{
#ifdef _WIN32
    int fd = open(path, O_RDONLY | O_BINARY);
    if (fd < 0)
        return false;
    bool known = IdentityOf(fd, out);
    close(fd);
    return known;
#else
    // One call, with no file opened: this is asked at every search's start.
    struct stat info;
    if (stat(path, &info) != 0)
        return false;
    FromStat(info, out);
    return true;
#endif
}

int64_t FileClockNow()
{
#ifdef _WIN32
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return (int64_t)((uint64_t)now.dwHighDateTime << 32 | now.dwLowDateTime) * 100;
#else
    // Nanoseconds since the epoch, the same scale as FromStat's times, so the two can be compared
    // directly.
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
#endif
}

std::string MakeWordIndex(const WordList &list, const FileIdentity *source)
{
    struct Word {
        uint32_t mask;
        std::string key;  // its letters sorted, lower-case
        uint32_t at, length, line;
        double count;
    };
    std::vector<Word> words;
    bool lengthOk[WORD_LENGTH_CAP + 1];
    for (bool &ok : lengthOk)
        ok = true;
    WordCounts counts = ScanWords(list, lengthOk, [&](const WordChunk &chunk) {
        for (int k = 0; k < chunk.count; k++) {
            Word w;
            w.at = chunk.start[k];
            w.length = chunk.length[k];
            w.line = chunk.line[k];
            w.count = chunk.frequency[k];
            w.mask = 0;
            w.key.assign(list.text + w.at, w.length);
            for (char &c : w.key) {
                c = (char)(c | 0x20);
                w.mask |= LetterBit((unsigned char)c);
            }
            std::sort(w.key.begin(), w.key.end());
            words.push_back(std::move(w));
        }
    });
    std::vector<uint32_t> order(words.size());
    for (uint32_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const Word &x = words[a], &y = words[b];
        if (x.mask != y.mask)
            return x.mask < y.mask;
        if (x.key != y.key)
            return x.key < y.key;
        return x.line < y.line;
    });

    std::string out(WORD_INDEX_HEADER, '\0');
    memcpy(&out[0], WORD_INDEX_MAGIC, 8);
    PutLittleAt(&out, INDEX_AT_VERSION, WORD_INDEX_VERSION, 4);
    PutLittleAt(&out, INDEX_AT_HEADER_SIZE, WORD_INDEX_HEADER, 4);
    PutLittleAt(&out, INDEX_AT_WORDS, words.size(), 4);
    PutLittleAt(&out, INDEX_AT_LISTED, (uint64_t)counts.words, 8);
    PutLittleAt(&out, INDEX_AT_SKIPPED, (uint64_t)counts.skipped, 8);
    PutLittleAt(&out, INDEX_AT_COUNTED, (uint64_t)counts.counted, 8);
    uint64_t totalBits;
    memcpy(&totalBits, &counts.total, sizeof totalBits);
    PutLittleAt(&out, INDEX_AT_TOTAL, totalBits, 8);
    PutLittleAt(&out, INDEX_AT_SOURCE_SIZE, list.size, 8);
    ListChecksum sum = ChecksumOf(list.text, list.size);
    for (int k = 0; k < 4; k++)
        PutLittleAt(&out, INDEX_AT_SOURCE_SUM + 8 * k, sum.sum[k], 8);
    if (source != nullptr) {
        PutLittleAt(&out, INDEX_AT_HAS_IDENTITY, 1, 4);
        PutLittleAt(&out, INDEX_AT_IDENTITY, source->device, 8);
        PutLittleAt(&out, INDEX_AT_IDENTITY + 8, source->file, 8);
        PutLittleAt(&out, INDEX_AT_IDENTITY + 16, source->size, 8);
        PutLittleAt(&out, INDEX_AT_IDENTITY + 24, (uint64_t)source->modified, 8);
        PutLittleAt(&out, INDEX_AT_IDENTITY + 32, (uint64_t)source->changed, 8);
    }

    auto section = [&](size_t field) {
        Align8(&out);
        PutLittleAt(&out, field, out.size(), 8);
    };
    auto append = [&](uint64_t value, int bytes) {
        size_t at = out.size();
        out.resize(at + bytes);
        PutLittleAt(&out, at, value, bytes);
    };
    section(INDEX_AT_MASKS);
    for (uint32_t i : order)
        append(words[i].mask, 4);
    section(INDEX_AT_ENTRIES);
    uint32_t start = 0;
    for (uint32_t i : order) {
        append(start, 4);
        append(words[i].line, 4);
        start += words[i].length;
    }
    append(start, 4);
    section(INDEX_AT_BY_LINE);
    std::vector<uint32_t> place(words.size());
    for (uint32_t p = 0; p < order.size(); p++)
        place[order[p]] = p;
    for (uint32_t i = 0; i < words.size(); i++)  // words are in line order
        append(place[i], 4);
    if (counts.counted > 0) {
        section(INDEX_AT_COUNTS);
        for (uint32_t i : order) {
            uint64_t bits;
            memcpy(&bits, &words[i].count, sizeof bits);
            append(bits, 8);
        }
    }
    section(INDEX_AT_LETTERS);
    for (uint32_t i : order)
        out.append(list.text + words[i].at, words[i].length);
    PutLittleAt(&out, INDEX_AT_LETTER_BYTES, start, 4);
    out.append(WORD_INDEX_PADDING, '\n');
    Align8(&out);
    PutLittleAt(&out, INDEX_AT_FILE_SIZE, out.size(), 8);
    return out;
}

// The size is tested first, so memcmp does not read past a shorter input.
bool LooksLikeWordIndex(const char *bytes, size_t size)
{
    return size >= 8 && memcmp(bytes, WORD_INDEX_MAGIC, 8) == 0;
}

bool OpenWordIndex(const char *bytes, size_t size, WordList *list, std::string *why)
{
    if (size < WORD_INDEX_HEADER || !LooksLikeWordIndex(bytes, size)) {
        *why = size < WORD_INDEX_HEADER ? "shorter than its header" : "not a word index";
        return false;
    }
    if (ReadLittle(bytes + INDEX_AT_VERSION, 4) != WORD_INDEX_VERSION) {
        *why = "version " + std::to_string(ReadLittle(bytes + INDEX_AT_VERSION, 4)) + ", not " +
               std::to_string(WORD_INDEX_VERSION) + ": make it again with unmuddle-mkdict";
        return false;
    }
    if (ReadLittle(bytes + INDEX_AT_HEADER_SIZE, 4) != WORD_INDEX_HEADER ||
        ReadLittle(bytes + INDEX_AT_FILE_SIZE, 8) != size) {
        *why = size < ReadLittle(bytes + INDEX_AT_FILE_SIZE, 8) ? "cut short"
                                                                : "its header is damaged";
        return false;
    }
    if (((uintptr_t)bytes & 7) != 0) {
        *why = "not aligned in memory";
        return false;
    }
    uint64_t words = ReadLittle(bytes + INDEX_AT_WORDS, 4);
    uint64_t letterBytes = ReadLittle(bytes + INDEX_AT_LETTER_BYTES, 4);
    // Each section's start and length, all inside the file past the header.
    const struct {
        size_t field;
        uint64_t length;
        bool optional;
    } sections[] = {
        {INDEX_AT_MASKS, 4 * words, false},
        {INDEX_AT_ENTRIES, 8 * words + 4, false},
        {INDEX_AT_BY_LINE, 4 * words, false},
        {INDEX_AT_COUNTS, 8 * words, true},
        {INDEX_AT_LETTERS, letterBytes + WORD_INDEX_PADDING, false},
    };
    for (const auto &s : sections) {
        uint64_t at = ReadLittle(bytes + s.field, 8);
        if (at == 0 && s.optional)
            continue;
        if (at < WORD_INDEX_HEADER || at % 8 != 0 || at > size || s.length > size - at) {
            *why = "a section lies outside the file";
            return false;
        }
    }
    IndexView &x = list->index;
    x.words = (uint32_t)words;
    x.letterBytes = (uint32_t)letterBytes;
    x.masks = (const uint32_t *)(bytes + ReadLittle(bytes + INDEX_AT_MASKS, 8));
    x.entries = (const uint32_t *)(bytes + ReadLittle(bytes + INDEX_AT_ENTRIES, 8));
    x.byLine = (const uint32_t *)(bytes + ReadLittle(bytes + INDEX_AT_BY_LINE, 8));
    uint64_t countsAt = ReadLittle(bytes + INDEX_AT_COUNTS, 8);
    x.counts = countsAt != 0 ? (const double *)(bytes + countsAt) : nullptr;
    x.sourceSize = ReadLittle(bytes + INDEX_AT_SOURCE_SIZE, 8);
    for (int k = 0; k < 4; k++)
        x.sourceSum[k] = ReadLittle(bytes + INDEX_AT_SOURCE_SUM + 8 * k, 8);
    x.hasIdentity = ReadLittle(bytes + INDEX_AT_HAS_IDENTITY, 4) == 1;
    for (int k = 0; k < 5; k++)
        x.identity[k] = ReadLittle(bytes + INDEX_AT_IDENTITY + 8 * k, 8);
    x.listed = (long)ReadLittle(bytes + INDEX_AT_LISTED, 8);
    x.skipped = (long)ReadLittle(bytes + INDEX_AT_SKIPPED, 8);
    x.counted = (long)ReadLittle(bytes + INDEX_AT_COUNTED, 8);
    x.total = GetDouble(bytes + INDEX_AT_TOTAL);
    if (x.listed < 0 || x.skipped < 0 || x.counted < 0 || !(x.total >= 0)) {
        *why = "its header is damaged";
        return false;
    }
    list->indexed = true;
    list->text = bytes + ReadLittle(bytes + INDEX_AT_LETTERS, 8);
    list->size = letterBytes + WORD_INDEX_PADDING;
    return true;
}

// Unpacks the five numbers in the order MakeWordIndex put them. Returns false, leaving out
// untouched, for a list read as text or an index made without a source.
bool IndexSource(const WordList &list, FileIdentity *out)
{
    if (!list.indexed || !list.index.hasIdentity)
        return false;
    const uint64_t *id = list.index.identity;
    out->device = id[0];
    out->file = id[1];
    out->size = id[2];
    out->modified = (int64_t)id[3];
    out->changed = (int64_t)id[4];
    return true;
}

std::string IndexBesidePath(const std::string &textPath)
{
    static const char TEXT[] = ".txt";
    size_t n = sizeof TEXT - 1;
    if (textPath.size() < n || textPath.compare(textPath.size() - n, n, TEXT) != 0)
        return std::string();
    return textPath.substr(0, textPath.size() - n) + WORD_INDEX_EXTENSION;
}

IndexBeside OpenIndexBeside(const std::string &textPath, WordList *list, std::string *why)
{
    std::string indexPath = IndexBesidePath(textPath);
    if (indexPath.empty())
        return INDEX_BESIDE_NONE;
    errno = 0;  // a damaged index leaves it as it was
    bool ok = LoadWordList(indexPath.c_str(), list, why);
    IndexBeside result = INDEX_BESIDE_NONE;
    if (!ok && errno != ENOENT)  // no index there is no news
        result = INDEX_BESIDE_DAMAGED;
    FileIdentity recorded, now;
    if (ok && list->indexed && IndexSource(*list, &recorded) &&
        IdentityOfPath(textPath.c_str(), &now) && now == recorded)
        return INDEX_BESIDE_USED;
    list->Reset();
    return result;
}

// Keeps its own copy in the list and opens that, so the caller's string may go afterwards; owned
// must not change while the list is used, as the pointers lead into it.
bool IndexFromBytes(const std::string &bytes, WordList *list, std::string *why)
{
    list->owned = bytes;
    return OpenWordIndex(list->owned.data(), list->owned.size(), list, why);
}
