// The read-only floor that the lookup benchmarks are held against (a file
// read front to back in the reader's block size, bytes untouched) and the
// little the benchmark programs share.
#ifndef UNMUDDLE_BENCH_READ_FLOOR_H
#define UNMUDDLE_BENCH_READ_FLOOR_H

#include <stdint.h>

#include <string>

#include "lookup/dictionary.h"

#define FLOOR_BLOCK_SIZE (DICT_BLOCK_RECORDS * DICT_RECORD_SIZE)  // the reader's block

// Opens path, reads it to its end in FLOOR_BLOCK_SIZE pieces and closes it.
// Returns the bytes read, or -1 when the file cannot be opened or read.
int64_t ReadFloor(const char *path);

// The size of a regular file in bytes, or -1.
int64_t FileSize(const char *path);

// Looks word up with SolveWord, the answers kept from being optimised away.
// Returns the number of answers, or -1 when the lookup failed.
int SolveOnce(const char *word);

// Reads the one option the lookup benchmarks take, --data-dir=DIR, from what
// Google Benchmark left of argv; *dataDir keeps its value when it is not
// given. An unknown option is reported on stderr under program's name, and
// gives false.
bool TakeDataDirOption(int argc, char **argv, const char *program, std::string *dataDir);

#endif
