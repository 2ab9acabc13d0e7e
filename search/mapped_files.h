// The files mapped into memory, kept so that a page of one that disappears
// (the file was cut short, or another was copied over it, while it was
// mapped) ends the program with a message naming the file and status 1, not
// with SIGBUS. The fault is caught by a SIGBUS handler that looks up the
// faulting address among the mapped ranges; an address in none of them gets
// the signal's default action. Windows has no SIGBUS: there every call is
// the plain mapping's, or nothing.
#ifndef UNMUDDLE_SEARCH_MAPPED_FILES_H
#define UNMUDDLE_SEARCH_MAPPED_FILES_H

#include <stddef.h>

#define MAPPED_FILES_MAX 16     // files mapped at once: a list, its next, the ranking's
#define MAPPED_NAME_SIZE 4096   // a name's room, its end cut past that
#define MAPPED_PROGRAM_SIZE 64  // the messages' prefix

// Installs the handler, its messages starting "program: ". A tool calls it
// at start. A mapping made before any call installs it by itself, without
// the prefix, and only while SIGBUS has its default action, so that a
// handler the program set (a test's, a sanitizer's) is left alone.
void GuardMappedFiles(const char *program);

// Maps the first `size` bytes of fd read-only and notes the range under
// `name`; null when the system refuses or every slot is taken (the caller
// then reads the file instead).
const void *MapGuarded(int fd, size_t size, const char *name);

// Unmaps what MapGuarded gave, forgetting its range first.
void UnmapGuarded(const void *address, size_t size);

#endif
