// Reads text one line at a time from a file descriptor, in pieces, keeping
// at most LINE_CAP bytes of any line: whatever is fed in (an endless stream,
// gigabytes with no line end, NUL bytes), memory stays flat. Both tools read
// their standard input, their lists and their queries with it. Reading with
// read() rather than stdio hands a line over as soon as it has arrived, so a
// program can drive a tool one line at a time through a pipe.
#ifndef UNMUDDLE_SEARCH_LINE_READER_H
#define UNMUDDLE_SEARCH_LINE_READER_H

#include <errno.h>
#include <stddef.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "search/list_line.h"

#define LINE_CAP 4096                // bytes kept of a line: a word, a count, and room to spare
#define LINE_SKIP_CAP (1024 * 1024)  // bytes of an over-long line passed over before giving up
#define LINE_BUFFER_SIZE 65536       // bytes asked of read() at a time

enum LineResult {
    LINE_OK,        // *line holds the line, without its LF or CRLF
    LINE_TOO_LONG,  // the line had more than LINE_CAP bytes; it was passed over
    LINE_ENDLESS,   // no line end within LINE_SKIP_CAP bytes: stop reading
    LINE_END,       // the input has ended
    LINE_FAILED,    // read() failed; errno is in error
};

struct LineReader {
    int fd = -1;
    long number = 0;    // of the line last handed out, from 1
    int error = 0;      // errno of a LINE_FAILED
    bool first = true;  // a UTF-8 byte-order mark is skipped at the very start
    size_t at = 0, end = 0;
    bool ended = false;
    char buffer[LINE_BUFFER_SIZE];

    explicit LineReader(int fd_) : fd(fd_) {}
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    // Refills the buffer; false at the end of the input or on a failure.
    bool Fill()
    {
        if (ended)
            return false;
        for (;;) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                at = 0;
                end = (size_t)n;
                return true;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                error = errno;
            ended = true;
            return false;
        }
    }

    LineResult Next(std::string *line)
    {
        line->clear();
        size_t length = 0;  // bytes of this line seen so far
        bool any = false;   // anything read for this line, an empty line's LF too
        for (;;) {
            if (at == end && !Fill())
                break;
            any = true;
            const char *start = buffer + at;
            size_t left = end - at;
            const char *lf = (const char *)memchr(start, '\n', left);
            size_t piece = lf ? (size_t)(lf - start) : left;
            if (length < LINE_CAP + 1) {
                size_t keep = piece < LINE_CAP + 1 - length ? piece : LINE_CAP + 1 - length;
                line->append(start, keep);
            }
            length += piece;
            at += piece + (lf ? 1 : 0);
            if (lf)
                return Finish(line, length);
            if (length > LINE_SKIP_CAP) {
                number++;
                line->clear();
                return LINE_ENDLESS;
            }
        }
        if (error != 0) {
            errno = error;
            return LINE_FAILED;
        }
        if (!any)
            return LINE_END;
        return Finish(line, length);
    }

private:
    LineResult Finish(std::string *line, size_t length)
    {
        number++;
        if (first) {
            first = false;
            size_t mark = ByteOrderMarkBytes(line->data(), line->size());
            line->erase(0, mark);
            length -= mark;
        }
        if (!line->empty() && line->back() == '\r' && length <= LINE_CAP + 1) {
            line->pop_back();
            length--;
        }
        if (length > LINE_CAP) {
            line->clear();
            return LINE_TOO_LONG;
        }
        return LINE_OK;
    }
};

#endif
