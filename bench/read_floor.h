// The read-only floor that the lookup benchmarks are held against: a file
// read front to back in the dictionary reader's block size, bytes untouched.
#ifndef UNMUDDLE_BENCH_READ_FLOOR_H
#define UNMUDDLE_BENCH_READ_FLOOR_H

#include <stdint.h>

#include "lookup/dictionary.h"

#define FLOOR_BLOCK_SIZE (DICT_BLOCK_RECORDS * DICT_RECORD_SIZE)  // the reader's block

// Opens path, reads it to its end in FLOOR_BLOCK_SIZE pieces and closes it.
// Returns the bytes read, or -1 when the file cannot be opened or read.
int64_t ReadFloor(const char *path);

// The size of a regular file in bytes, or -1.
int64_t FileSize(const char *path);

#endif
