// Shared by the fuzz targets: a private folder to run in, file writing that
// cannot fail quietly, and an independent reading of a dictionary's bytes to
// check the reader and its callers against.
#ifndef UNMUDDLE_FUZZ_FUZZ_SUPPORT_H
#define UNMUDDLE_FUZZ_FUZZ_SUPPORT_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

// Stops the run with a message; libFuzzer saves the input that got here.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);       \
            abort();                                                                               \
        }                                                                                          \
    } while (0)

// Makes a fresh folder under $TMPDIR (or /tmp) the current folder, once per
// process, and removes it when the process exits normally. Call it from
// LLVMFuzzerInitialize with its arguments: relative paths on the command line
// (inputs, corpus folders, -artifact_prefix, -exact_artifact_path, -dict) are
// made absolute first, and findings go to the starting folder as usual.
void EnterPrivateFolder(int *argc, char ***argv);

// Replaces the file `name` in the current folder with exactly these bytes.
void WriteBytes(const char *name, const void *data, size_t size);

// Removes `name` if it is there.
void RemoveFile(const char *name);

// The whole records a correct reader hands out for these file bytes: the
// header skipped for 6dct.idx, a file too short for its count read as empty,
// at most `count` records, and a cut-off last record dropped.
std::vector<std::string> ExpectedRecords(const uint8_t *data, size_t size, bool sixLetterFile);

// The letters of text[0..n-1] in ascending byte order.
std::string SortedLetters(const char *text, size_t n);

#endif
