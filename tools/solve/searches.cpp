// unmuddle-solve's searches: the word list is found and read once, each
// query is checked before anything is printed, and the answers go out
// through one buffer, with a progress line on a terminal for long searches.
#include "tools/solve/searches.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <chrono>
#include <numeric>
#include <string>

#define OUTPUT_SIZE 65536     // answers are written in pieces of this size
#define PROGRESS_AFTER_MS 1000  // a search this long shows its progress
#define PROGRESS_EVERY_MS 200   // and refreshes it this often
#define LIST_NAME "words.txt"

namespace {

using Clock = std::chrono::steady_clock;

// The answers' way out: buffered, stopped quietly by a closed pipe.
struct Output {
    char buffer[OUTPUT_SIZE];
    size_t used = 0;
    bool closed = false;  // the reader went away
    bool failed = false;  // another write error, already reported
    bool emptyList = false;  // the list holds no word, already reported
    long lines = 0;       // of the current query
    long limit = -1;

    // Progress on a terminal.
    bool terminal = false;
    bool searching = false;
    bool shown = false;
    Clock::time_point started, lastShown;
    size_t done = 0, total = 0;

    bool Flush()
    {
        size_t at = 0;
        while (at < used && !closed && !failed) {
            ssize_t n = write(1, buffer + at, used - at);
            if (n > 0) {
                at += (size_t)n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EPIPE) {
                closed = true;
            } else {
                fprintf(stderr, TOOL ": cannot write the answers: %s\n",
                        n < 0 ? strerror(errno) : "nothing was written");
                failed = true;
            }
        }
        used = 0;
        Tick();
        return !closed && !failed;
    }

    bool Put(const char *text, size_t length)
    {
        if (used + length + 1 > sizeof buffer && !Flush())
            return false;
        memcpy(buffer + used, text, length);
        used += length;
        buffer[used++] = '\n';
        return true;
    }

    void Start()
    {
        lines = 0;
        shown = false;
        searching = true;
        started = Clock::now();
    }

    void Tick()
    {
        if (!terminal || !searching)
            return;
        Clock::time_point now = Clock::now();
        if (now - started < std::chrono::milliseconds(PROGRESS_AFTER_MS))
            return;
        if (shown && now - lastShown < std::chrono::milliseconds(PROGRESS_EVERY_MS))
            return;
        fprintf(stderr, "\r" TOOL ": searching: %ld lines so far, first word %zu of %zu   ",
                lines, done + 1, total);
        fflush(stderr);
        shown = true;
        lastShown = now;
    }

    void Finish()
    {
        if (shown)
            fprintf(stderr, "\r%78s\r", "");
        shown = false;
        searching = false;
    }
};

bool TakeLine(void *context, const char *text, size_t length)
{
    Output *out = static_cast<Output *>(context);
    if (!out->Put(text, length))
        return false;
    out->lines++;
    return out->limit < 0 || out->lines < out->limit;
}

void TakeProgress(void *context, size_t done, size_t total)
{
    Output *out = static_cast<Output *>(context);
    out->done = done;
    out->total = total;
    out->Tick();
}

std::string listPath;        // the list in use, for messages
bool listReported = false;   // its skipped lines were reported

bool Exists(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The data folder's list, found from where the program itself is: the
// build tree and an install both keep it in ../share/unmuddle beside bin/;
// the Windows zip keeps it beside the program.
std::string InstalledList(const char *argv0)
{
    std::string exe;
#ifdef _WIN32
    (void)argv0;
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, path, MAX_PATH);
    if (n > 0 && n < MAX_PATH)
        exe.assign(path, n);
    size_t slash = exe.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1) + LIST_NAME;
#else
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0)
        exe.assign(path, (size_t)n);
    else if (argv0 != nullptr && strchr(argv0, '/') != nullptr)
        exe = argv0;
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return exe.substr(0, slash) + "/../share/unmuddle/" LIST_NAME;
#endif
}

// Finds and reads the list; false (with the message given) on failure.
bool OpenList(const SearchRequest &request, WordList *list)
{
    std::string path;
    if (request.list != nullptr) {
        path = request.list;
    } else {
        std::string tried[3];
        if (request.dir != nullptr)
            tried[0] = std::string(request.dir) + "/" LIST_NAME;
        tried[1] = LIST_NAME;
        tried[2] = InstalledList(request.argv0);
        for (const std::string &candidate : tried) {
            if (!candidate.empty() && Exists(candidate)) {
                path = candidate;
                break;
            }
        }
        if (path.empty()) {
            fprintf(stderr, TOOL ": no word list: no %s%s%s in the current folder%s%s; "
                            "give one with --list FILE\n",
                    LIST_NAME, request.dir ? " in " : "", request.dir ? request.dir : "",
                    tried[2].empty() ? "" : " or at ", tried[2].c_str());
            return false;
        }
    }
    std::string error;
    if (!LoadWordList(path.c_str(), list, &error)) {
        fprintf(stderr, TOOL ": cannot read the word list %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    listPath = path;
    return true;
}

// Once the first search has read the list: its skipped lines, and whether
// it holds a word at all.
bool TakeListed(void *context, const WordCounts &counts)
{
    Output *out = static_cast<Output *>(context);
    if (!listReported) {
        listReported = true;
        if (counts.skipped > 0)
            fprintf(stderr, TOOL ": skipped %ld lines of %s that are not words\n", counts.skipped,
                    listPath.c_str());
    }
    if (counts.words == 0) {
        fprintf(stderr, TOOL ": the word list %s holds no usable word\n", listPath.c_str());
        out->emptyList = true;
        return false;
    }
    return true;
}

// Checks one query; on a fault writes its message (after `where`) and
// returns false.
bool CheckQuery(const SearchRequest &request, const char *text, const char *where,
                SearchLetters *letters)
{
    unsigned char bad = 0;
    switch (ParseLetters(text, letters, &bad)) {
    case LETTERS_OK:
        break;
    case LETTERS_BAD_CHARACTER:
        if (bad >= 0x21 && bad < 0x7F)
            fprintf(stderr, TOOL ": %s'%c' is not a letter, '?' or a space\n", where, bad);
        else
            fprintf(stderr, TOOL ": %sbyte 0x%02X is not a letter, '?' or a space\n", where, bad);
        return false;
    case LETTERS_TOO_MANY:
        fprintf(stderr, TOOL ": %smore than %d letters and blanks\n", where, SEARCH_MAX_LETTERS);
        return false;
    case LETTERS_TOO_MANY_BLANKS:
        fprintf(stderr, TOOL ": %smore than %d blanks ('?')\n", where, SEARCH_MAX_BLANKS);
        return false;
    case LETTERS_NONE:
        fprintf(stderr, TOOL ": %sno letters\n", where);
        return false;
    }
    const std::vector<int> &pattern = request.options.pattern;
    if (request.kind == SEARCH_PHRASE && !pattern.empty()) {
        int sum = std::accumulate(pattern.begin(), pattern.end(), 0);
        int given = letters->letters + letters->blanks;
        if (sum != given) {
            fprintf(stderr, TOOL ": %sthe pattern's lengths add up to %d, but there are %d "
                            "letters and blanks\n", where, sum, given);
            return false;
        }
    }
    return true;
}

bool Search(const SearchRequest &request, const WordList &list, const SearchLetters &letters,
            Output *out)
{
    SearchOutput output = {TakeLine, TakeProgress, out, TakeListed};
    out->Start();
    bool finished = request.kind == SEARCH_WITHIN
                        ? SearchWithin(list, letters, request.options, output)
                        : SearchPhrase(list, letters, request.options, output);
    out->Finish();
    (void)finished;  // stopped by the limit or by the output: told apart by out
    return !out->closed && !out->failed && !out->emptyList;
}

}  // namespace

bool ReadStdinLine(std::string *line)
{
    line->clear();
    int c;
    while ((c = getchar()) != EOF && c != '\n')
        line->push_back((char)c);
    if (c == EOF && line->empty())
        return false;
    if (!line->empty() && line->back() == '\r')
        line->pop_back();
    return true;
}

int RunSearch(const SearchRequest &request)
{
    static Output out;  // the buffer stays off the stack
    out.limit = request.limit;
    out.terminal = isatty(2) != 0;
#ifdef SIGPIPE
    signal(SIGPIPE, SIG_IGN);  // a closed pipe shows as EPIPE, and ends the run quietly
#endif
    bool batch = strcmp(request.letters, "-") == 0;
    SearchLetters letters;
    if (!batch && !CheckQuery(request, request.letters, "", &letters))
        return 2;

    WordList list;
    if (!OpenList(request, &list))
        return 1;
    if (!request.options.with.empty() && !WordListHolds(list, request.options.with))
        fprintf(stderr, TOOL ": %s is not in the word list, so no phrase holds it\n",
                request.options.with.c_str());

    int status = 0;
    if (!batch) {
        Search(request, list, letters, &out);
    } else {
        // One query a line; each one's answers end with an empty line.
        std::string line;
        for (long number = 1; ReadStdinLine(&line); number++) {
            // The answers so far go out first, ahead of any message about this line.
            if (!out.Flush())
                break;
            std::string where = "line " + std::to_string(number) + ": ";
            if (CheckQuery(request, line.c_str(), where.c_str(), &letters)) {
                if (!Search(request, list, letters, &out))
                    break;
            } else {
                status = 1;
            }
            if (!out.Put("", 0))
                break;
        }
    }
    out.Flush();
    if (out.failed || out.emptyList)
        return 1;
    return status;
}
