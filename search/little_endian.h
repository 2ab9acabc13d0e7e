// Little-endian integers of 1 to 8 bytes, as the compiled files store them:
// read and written a byte at a time, so neither the machine's byte order nor
// the alignment of a mapped file matters.
#ifndef UNMUDDLE_SEARCH_LITTLE_ENDIAN_H
#define UNMUDDLE_SEARCH_LITTLE_ENDIAN_H

#include <stddef.h>
#include <stdint.h>

#include <string>

inline uint64_t ReadLittle(const void *p, int bytes)
{
    const unsigned char *b = (const unsigned char *)p;
    uint64_t value = 0;
    for (int k = bytes - 1; k >= 0; k--)
        value = value << 8 | b[k];
    return value;
}

// Overwrites bytes already in out, from at.
inline void PutLittleAt(std::string *out, size_t at, uint64_t value, int bytes)
{
    for (int k = 0; k < bytes; k++)
        (*out)[at + k] = (char)(value >> (8 * k));
}

inline void PutLittle(std::string *out, uint64_t value, int bytes)
{
    for (int k = 0; k < bytes; k++)
        out->push_back((char)(value >> (8 * k)));
}

#endif
