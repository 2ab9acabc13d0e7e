// Loads a plain word list: mapped where the system allows, so that the page
// cache is read in place and nothing is copied, and read into memory elsewhere.
#include "search/word_list.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/mman.h>
#endif

#define MAX_LIST_BYTES 0xFFFFFFFFu  // candidates keep their place in 32 bits
#ifdef _WIN32
#define OPEN_FLAGS (O_RDONLY | O_BINARY)  // CRs are handled by the scan
#else
#define OPEN_FLAGS O_RDONLY
#endif

WordList::~WordList()
{
#ifndef _WIN32
    if (mapping != nullptr)
        munmap(mapping, size);
#endif
}

void WordListFromText(const std::string &text, WordList *list)
{
    list->owned = text;
    list->text = list->owned.data();
    list->size = list->owned.size();
}

bool LoadWordList(const char *path, WordList *list, std::string *error)
{
    int fd = open(path, OPEN_FLAGS);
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
    if (!S_ISREG(info.st_mode)) {
        *error = "not a regular file";
        close(fd);
        return false;
    }
    if ((uint64_t)info.st_size > MAX_LIST_BYTES) {
        *error = "too large (4 GiB at most)";
        close(fd);
        return false;
    }
    size_t size = (size_t)info.st_size;
#ifndef _WIN32
    if (size > 0) {
        // Not populated up front: the kernel maps the page cache in runs as
        // the scan reaches it, which was measured to cost less.
        void *mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            close(fd);
            list->mapping = mapped;
            list->text = (const char *)mapped;
            list->size = size;
            return true;
        }
    }
#endif
    // Read it instead (no mapping on this system, or it was refused).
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
    return true;
}
