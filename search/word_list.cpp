// Loads a plain word list: mapped where the system allows, so that the page
// cache is read in place and nothing is copied, and read into memory elsewhere.
#include "search/word_list.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "search/line_reader.h"
#include "search/mapped_files.h"
#include "search/word_index.h"

#define MAX_LIST_BYTES 0xFFFFFFFFu  // candidates keep their place in 32 bits
#ifdef _WIN32
#define OPEN_FLAGS (O_RDONLY | O_BINARY)  // CRs are handled by the scan
#else
#define OPEN_FLAGS (O_RDONLY | O_NONBLOCK)  // a named pipe with no writer opens at once
#endif

WordList::~WordList()
{
    Reset();
}

void WordList::Reset()
{
    if (mapping != nullptr)
        UnmapGuarded(mapping, mappedSize);
    text = nullptr;
    size = 0;
    indexed = false;
    index = IndexView();
    damaged = false;
    mapping = nullptr;
    mappedSize = 0;
    std::string().swap(owned);  // its memory too
    fromFile = false;
    identity = FileIdentity();
}

namespace {

void SkipByteOrderMark(WordList *list)
{
    size_t mark = ByteOrderMarkBytes(list->text, list->size);
    list->text += mark;
    list->size -= mark;
}

// Takes the bytes read or mapped as an index when they start as one, and
// else as text, past any byte-order mark.
bool TakeBytes(WordList *list, std::string *error)
{
    if (!LooksLikeWordIndex(list->text, list->size)) {
        SkipByteOrderMark(list);
        return true;
    }
    std::string why;
    if (!OpenWordIndex(list->text, list->size, list, &why)) {
        *error = "a damaged word index: " + why;
        return false;
    }
    return true;
}

// Reads a pipe to its end, a line at a time, so that neither an endless
// line nor an endless stream takes memory without end. A line too long to
// be a word is kept as one byte that is none, to be counted as skipped.
bool ReadPipe(int fd, WordList *list, std::string *error)
{
    std::unique_ptr<LineReader> reader(new LineReader(fd));
    std::string line;
    bool ok = true;
    for (LineResult got; ok && (got = reader->Next(&line)) != LINE_END;) {
        if (got == LINE_TOO_LONG) {
            line = "\x01";
        } else if (got == LINE_ENDLESS) {
            *error = "line " + std::to_string(reader->number) + " has no end within " +
                     std::to_string(LINE_SKIP_CAP) + " bytes";
            ok = false;
            break;
        } else if (got == LINE_FAILED) {
            *error = strerror(errno);
            ok = false;
            break;
        }
        if (list->owned.size() + line.size() + 1 > WORD_LIST_PIPE_CAP) {
            *error = "more than " + std::to_string(WORD_LIST_PIPE_CAP >> 20) +
                     " MiB through a pipe; save it to a file first";
            ok = false;
            break;
        }
        list->owned += line;
        list->owned += '\n';
    }
    close(fd);
    if (!ok) {
        list->owned.clear();
        return false;
    }
    list->text = list->owned.data();
    list->size = list->owned.size();
    if (LooksLikeWordIndex(list->text, list->size)) {
        *error = "a word index is read from a file, not a pipe";
        return false;
    }
    return true;
}

}  // namespace

void WordListFromText(const std::string &text, WordList *list)
{
    list->owned = text;
    list->text = list->owned.data();
    list->size = list->owned.size();
    SkipByteOrderMark(list);
}

int OpenWordListFile(const char *path)
{
    int fd = open(path, OPEN_FLAGS);
#ifndef _WIN32
    if (fd >= 0) {
        int flags = fcntl(fd, F_GETFL);
        if (flags != -1)
            fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);  // wait for a writer's lines from here on
    }
#endif
    return fd;
}

bool LoadWordList(const char *path, WordList *list, std::string *error)
{
    int fd = OpenWordListFile(path);
    if (fd < 0) {
        *error = strerror(errno);
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        *error = strerror(errno);
        close(fd);
        return false;
    }
#ifdef S_ISFIFO
    if (S_ISFIFO(info.st_mode))
        return ReadPipe(fd, list, error);
#endif
    if (!S_ISREG(info.st_mode)) {
        *error = "not a regular file or a pipe";
        close(fd);
        return false;
    }
    if ((uint64_t)info.st_size > MAX_LIST_BYTES) {
        *error = "too large (4 GiB at most)";
        close(fd);
        return false;
    }
    size_t size = (size_t)info.st_size;
    list->fromFile = IdentityOf(fd, &list->identity);
#ifndef _WIN32
    if (size > 0) {
        // Not populated up front: the kernel maps the page cache in runs as
        // the scan reaches it, which was measured to cost less.
        const void *mapped = MapGuarded(fd, size, path);
        if (mapped != nullptr) {
            close(fd);
            list->mapping = mapped;
            list->mappedSize = size;
            list->text = (const char *)mapped;
            list->size = size;
            return TakeBytes(list, error);
        }
    }
#endif
    // Read it instead (no mapping on this system, or it was refused, or too
    // many files are mapped to guard one more).
    list->owned.resize(size);
    size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, &list->owned[got], size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = n < 0 ? strerror(errno) : "the file shrank while it was read";
            close(fd);
            return false;
        }
        got += (size_t)n;
    }
    close(fd);
    list->text = list->owned.data();
    list->size = size;
    return TakeBytes(list, error);
}
