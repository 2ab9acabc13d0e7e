// unmuddle-solve's searches: the word list is found and read once, each
// query is checked before anything is printed, and the answers go out
// through one buffer, with a progress line on a terminal for long searches.
#include "tools/solve/searches.h"
#include "tools/solve/watch.h"
#include "search/word_index.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <chrono>
#include <memory>
#include <new>
#include <numeric>
#include <string>

#define OUTPUT_SIZE 65536  // answers are written in pieces of this size

namespace {

using Clock = Timings::Clock;

// Adds the time its scope takes to *into, when the timings are on.
class TimedScope {
public:
    TimedScope(const Timings &timings, Clock::duration *into) : into_(timings.on ? into : nullptr)
    {
        if (into_ != nullptr)
            begun_ = Clock::now();
    }
    ~TimedScope()
    {
        if (into_ != nullptr)
            *into_ += Clock::now() - begun_;
    }

private:
    Clock::duration *into_;
    Clock::time_point begun_;
};

// The answers' way out: buffered, stopped quietly by a closed pipe. It
// needs no lock: the search calls it from one thread at a time (search.h).
struct Output {
    char buffer[OUTPUT_SIZE];
    size_t used = 0;
    bool closed = false;     // the reader went away
    bool failed = false;     // another write error, already reported
    bool emptyList = false;  // the list holds no word, already reported
    long lines = 0;          // of the current query
    long limit = -1;
    bool terminal = false;      // standard error is one: progress is shown there
    bool sameTerminal = false;  // and standard output is that one too
    bool timeUp = false;        // a query was stopped by the time limit
    SearchWatch watch;
    Timings *timings = nullptr;

    // Timed as the output: the lines' writing costs little else, and a clock
    // read for each line would cost more than its copy into the buffer.
    bool Flush()
    {
        TimedScope timed(*timings, &timings->output);
        // A progress line drawn between answers on the same terminal would
        // break them, and the answers show the progress well enough.
        if (sameTerminal && used > 0)
            watch.Quiet();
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
};

// What a run's searches share: the list's names, the ranking, the output.
struct SearchRun {
    SearchRun(const SearchRequest &asked, Output &output) : request(asked), out(output) {}

    const SearchRequest &request;
    Output &out;
    std::string listPath;       // the list in use, for messages
    std::string indexPath;      // the file read for it (an index in its place), for messages
    bool listReported = false;  // its skipped lines were reported
    Ranking ranking;            // read once, for every query
    bool rankingRead = false;
};

bool TakeLine(void *context, const char *text, size_t length)
{
    Output *out = &static_cast<SearchRun *>(context)->out;
    if (!out->Put(text, length))
        return false;
    out->lines++;
    out->watch.found.store(out->lines, std::memory_order_relaxed);
    return out->limit < 0 || out->lines < out->limit;
}

void TakeProgress(void *context, size_t done, size_t total)
{
    Output *out = &static_cast<SearchRun *>(context)->out;
    out->watch.done.store(done, std::memory_order_relaxed);
    out->watch.total.store(total, std::memory_order_relaxed);
}

// Whether descriptors a and b are the same terminal.
bool SameTerminal(int a, int b)
{
    struct stat one, two;
    if (!isatty(a) || !isatty(b) || fstat(a, &one) != 0 || fstat(b, &two) != 0)
        return false;
    // A terminal's device number names it, whichever of its names was opened.
    return (S_ISCHR(one.st_mode) && S_ISCHR(two.st_mode) && one.st_rdev == two.st_rdev) ||
           (one.st_dev == two.st_dev && one.st_ino == two.st_ino);
}

bool Exists(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The data folder, found from where the program itself is: the build tree
// and an install both keep it in ../share/unmuddle beside bin/; the
// Windows zip keeps it beside the program.
std::string FindDataFolder(const char *argv0)
{
    std::string exe;
#ifdef _WIN32
    (void)argv0;
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, path, MAX_PATH);
    if (n > 0 && n < MAX_PATH)
        exe.assign(path, n);
    size_t slash = exe.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
#else
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0)
        exe.assign(path, (size_t)n);
    else if (argv0 != nullptr && strchr(argv0, '/') != nullptr)
        exe = argv0;
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash) + "/../share/unmuddle";
#endif
}

}  // namespace

const std::string &DataFolder::Path()
{
    if (!looked_)
        path_ = FindDataFolder(argv0_);
    looked_ = true;
    return path_;
}

namespace {

void SayRankedWithout(const std::string &note)
{
    fprintf(stderr, TOOL ": %s: answers are ranked without it\n", note.c_str());
}

}  // namespace

void LoadRanking(DataFolder *installed, Ranking *ranking)
{
    // The data folder is found only if the ranking needs it.
    ranking->Load(
        [installed] {
            const std::string &folder = installed->Path();
            return folder.empty() ? std::string(".") : folder;
        },
        SayRankedWithout);
}

namespace {

// The data folder's list.
std::string InstalledList(DataFolder *installed)
{
    const std::string &folder = installed->Path();
    return folder.empty() ? folder : folder + "/" BUNDLED_LIST_NAME;
}

// Reads into *list the index beside a text list, named or found, while it
// is still that text's (OpenIndexBeside); a damaged one is said.
bool OpenIndexFor(const std::string &textPath, WordList *list)
{
    std::string error;
    IndexBeside got = OpenIndexBeside(textPath, list, &error);
    if (got == INDEX_BESIDE_DAMAGED)
        fprintf(stderr, TOOL ": %s: %s; %s is read instead\n", IndexBesidePath(textPath).c_str(),
                error.c_str(), textPath.c_str());
    return got == INDEX_BESIDE_USED;
}

// Finds and reads the list, its names into *run when given; false (with
// the message given) on failure.
bool OpenList(const SearchRequest &request, WordList *list, SearchRun *run)
{
    Timings &timings = *request.timings;
    timings.Mark();
    std::string path;
    if (request.list != nullptr) {
        path = request.list;
    } else {
        std::string tried[3];
        if (request.dir != nullptr)
            tried[0] = std::string(request.dir) + "/" BUNDLED_LIST_NAME;
        tried[1] = BUNDLED_LIST_NAME;
        for (int k = 0; k < 3 && path.empty(); k++) {
            if (k == 2)  // only now: finding the program's own folder costs a lookup in /proc
                tried[2] = InstalledList(request.installed);
            if (!tried[k].empty() && Exists(tried[k]))
                path = tried[k];
        }
        if (path.empty()) {
            fprintf(stderr,
                    TOOL ": no word list: no %s%s%s in the current folder%s%s; "
                         "give one with --list FILE\n",
                    BUNDLED_LIST_NAME, request.dir ? " in " : "", request.dir ? request.dir : "",
                    tried[2].empty() ? "" : " or at ", tried[2].c_str());
            return false;
        }
    }
    std::string read = path;
    bool beside = OpenIndexFor(path, list);
    if (beside)
        read = IndexBesidePath(path);
    if (run != nullptr) {
        run->listPath = path;
        run->indexPath = read;
    }
    if (beside) {
        timings.Lap(&timings.list);
        return true;
    }
    std::string error;
    try {
        if (!LoadWordList(path.c_str(), list, &error)) {
            fprintf(stderr, TOOL ": cannot read the word list %s: %s\n", path.c_str(),
                    error.c_str());
            return false;
        }
    } catch (const std::bad_alloc &) {
        // A list that cannot be mapped is read into memory instead.
        list->Reset();
        fprintf(stderr, TOOL ": out of memory reading the word list %s\n", path.c_str());
        return false;
    }
    timings.Lap(&timings.list);
    return true;
}

// Once the first search has read the list: its skipped lines, and whether
// it holds a word at all.
bool TakeListed(void *context, const WordCounts &counts)
{
    SearchRun *run = static_cast<SearchRun *>(context);
    run->request.timings->Lap(&run->request.timings->candidates);
    if (!run->listReported) {
        run->listReported = true;
        if (counts.skipped > 0)
            fprintf(stderr, TOOL ": skipped %ld lines of %s that are not words\n", counts.skipped,
                    run->listPath.c_str());
    }
    if (counts.words == 0) {
        fprintf(stderr, TOOL ": the word list %s holds no usable word\n", run->listPath.c_str());
        run->out.emptyList = true;
        return false;
    }
    return true;
}

// The length of the UTF-8 sequence at text and its code point, or 0 when
// the bytes are not one (cut short, overlong, a surrogate, past U+10FFFF).
size_t DecodeUtf8(const unsigned char *text, size_t left, unsigned long *codePoint)
{
    unsigned char c = text[0];
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (n == 0 || c >= 0xF5 || n > left)
        return 0;
    unsigned long value = c & (0x3F >> (n - 1));
    for (size_t k = 1; k < n; k++) {
        if ((text[k] & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (text[k] & 0x3F);
    }
    static const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < least[n] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return n;
}

// Where the first byte that ParseLetters refused lies in text[0..length-1],
// which it read as far as its first NUL (itself refused), or null for none.
// A byte is refused for what it is, so its first copy is the one.
const char *RefusedByte(const char *text, size_t length, LettersResult result, unsigned char bad)
{
    size_t read = strnlen(text, length);
    if (result == LETTERS_BAD_CHARACTER)
        return static_cast<const char *>(memchr(text, bad, read));
    return read < length ? text + read : nullptr;
}

// Checks one query of `length` bytes (a NUL among them is a bad byte like
// any other); on a fault writes its message (after `where`) and returns false.
bool CheckQuery(const SearchRequest &request, const char *text, size_t length, const char *where,
                SearchLetters *letters)
{
    unsigned char bad = 0;
    LettersResult result = ParseLetters(text, letters, &bad);
    if (const char *refused = RefusedByte(text, length, result, bad)) {
        fprintf(stderr, TOOL ": %s%s is not a letter, '?' or a space\n", where,
                NameCharacter(refused, length - (size_t)(refused - text)).c_str());
        return false;
    }
    switch (result) {
    case LETTERS_OK: break;
    case LETTERS_BAD_CHARACTER:  // named above
        return false;
    case LETTERS_TOO_MANY:
        fprintf(stderr, TOOL ": %smore than %d letters and blanks\n", where, SEARCH_MAX_LETTERS);
        return false;
    case LETTERS_TOO_MANY_BLANKS:
        fprintf(stderr, TOOL ": %smore than %d blanks ('?')\n", where, SEARCH_MAX_BLANKS);
        return false;
    case LETTERS_NONE: fprintf(stderr, TOOL ": %sno letters\n", where); return false;
    }
    const std::vector<int> &pattern = request.options.pattern;
    if (request.kind == SEARCH_PHRASE && !pattern.empty()) {
        int sum = std::accumulate(pattern.begin(), pattern.end(), 0);
        int given = letters->letters + letters->blanks;
        if (sum != given) {
            fprintf(stderr,
                    TOOL ": %sthe pattern's lengths add up to %d, but there are %d "
                         "letters and blanks\n",
                    where, sum, given);
            return false;
        }
    }
    return true;
}

bool Search(SearchRun *run, const WordList &list, const SearchLetters &letters)
{
    const SearchRequest &request = run->request;
    Output *out = &run->out;
    Timings &timings = *request.timings;
    SearchOutput output = {TakeLine, TakeProgress, run, TakeListed};
    SearchOptions options = request.options;
    if (!request.alphabetical) {
        if (!run->rankingRead)
            LoadRanking(request.installed, &run->ranking);
        run->rankingRead = true;
        options.ranking = &run->ranking;
        options.limit = request.limit;
    }
    out->lines = 0;
    out->watch.Start(out->terminal, request.timeLimit);
    options.stop = &out->watch.stop;
    options.found = &out->watch.found;
    Clock::duration written = timings.output;
    bool finished = false;
    try {
        finished = request.kind == SEARCH_WITHIN ? SearchWithin(list, letters, options, output)
                                                 : SearchPhrase(list, letters, options, output);
    } catch (const std::bad_alloc &) {
        // What the search held is freed as it unwinds; its workers gave
        // their part back to this thread before it ran out too.
        out->watch.Finish();
        bool ranked = !request.alphabetical && request.kind == SEARCH_PHRASE;
        if (ranked)
            fputs(TOOL ": out of memory ranking the search's lines, which are all kept until "
                       "the best is known: --limit N or --sort alpha needs far less\n",
                  stderr);
        else
            fputs(TOOL ": out of memory in the search\n", stderr);
        out->failed = true;
        return false;
    }
    timings.Lap(&timings.walk);
    timings.walk -= timings.output - written;  // the search's writing is the output's
    out->watch.Finish();
    if (list.damaged) {
        fprintf(stderr,
                TOOL ": %s is damaged: some of its words could not be read; make it again "
                     "with unmuddle-mkdict --index\n",
                run->indexPath.c_str());
        out->failed = true;
    }
    (void)finished;  // stopped by the limit or by the output: told apart by out
    if (out->watch.TimeUp()) {
        out->timeUp = true;
        fprintf(stderr, TOOL ": the time limit of %g s was reached: %s\n", request.timeLimit,
                request.alphabetical ? "the lines found so far are given"
                                     : "the best of the lines found so far are given");
    }
    return !out->closed && !out->failed && !out->emptyList;
}

}  // namespace

namespace {

void PrintPhase(const char *name, Clock::duration time)
{
    long long us = std::chrono::duration_cast<std::chrono::microseconds>(time).count();
    fprintf(stderr, TOOL ": phase %s %lld us\n", name, us);
}

}  // namespace

void PrintTimings(const Timings &timings)
{
    if (!timings.on)
        return;
    PrintPhase("list", timings.list);
    PrintPhase("candidates", timings.candidates);
    PrintPhase("walk", timings.walk);
    PrintPhase("output", timings.output);
    PrintPhase("total", Clock::now() - timings.start);
}

void StartTimings(Timings *timings)
{
    const char *asked = getenv("UNMUDDLE_TIMINGS");
    if (asked == nullptr || strcmp(asked, "1") != 0)
        return;
    timings->on = true;
    timings->start = timings->mark = Clock::now();
}

bool OpenSearchList(const SearchRequest &request, WordList *list)
{
    return OpenList(request, list, nullptr);
}

std::string NameCharacter(const char *text, size_t left)
{
    const unsigned char *p = (const unsigned char *)text;
    char name[32];
    unsigned long codePoint = 0;
    size_t n = DecodeUtf8(p, left, &codePoint);
    if (*p >= 0x21 && *p < 0x7F)
        snprintf(name, sizeof name, "'%c'", *p);
    else if (n == 0)
        snprintf(name, sizeof name, "\\x%02X", *p);
    else if (codePoint < 0xA0)  // a control character shows nothing of its own
        snprintf(name, sizeof name, "U+%04lX", codePoint);
    else
        snprintf(name, sizeof name, "'%.*s' (U+%04lX)", (int)n, text, codePoint);
    return name;
}

// Says what is wrong with a line that was not read whole; true when
// nothing more can be read.
bool ReportLineFault(LineResult got, const char *where)
{
    switch (got) {
    case LINE_TOO_LONG:
        fprintf(stderr, TOOL ": %slonger than %d bytes\n", where, LINE_CAP);
        return false;
    case LINE_ENDLESS:
        fprintf(stderr,
                TOOL ": %sno line end within %d bytes; the rest of standard input "
                     "is not read\n",
                where, LINE_SKIP_CAP);
        return true;
    case LINE_FAILED:
        fprintf(stderr, TOOL ": cannot read standard input: %s\n", strerror(errno));
        return true;
    default: return false;
    }
}

namespace {

void SayIfWithMissing(const SearchRequest &request, const WordList &list)
{
    if (!request.options.with.empty() && !WordListHolds(list, request.options.with))
        fprintf(stderr, TOOL ": %s is not in the word list, so no phrase holds it\n",
                request.options.with.c_str());
}

// Whether the file at path is still `known`. One no longer there counts as
// unchanged: the list in hand is then all there is to read.
bool StillThere(const std::string &path, const FileIdentity &known)
{
    FileIdentity now;
    return !IdentityOfPath(path.c_str(), &now) || now == known;
}

// Whether the files that *list was read from are still the files at their
// paths: one stat each, of the list and of an index read in its place (whose
// text is the one it recorded). A list from a pipe is read once.
bool ListUnchanged(const SearchRun &run, const WordList &list)
{
    if (!list.fromFile)
        return true;
    if (run.indexPath == run.listPath)
        return StillThere(run.listPath, list.identity);
    FileIdentity text;
    return IndexSource(list, &text) && StillThere(run.listPath, text) &&
           StillThere(run.indexPath, list.identity);
}

// One query a line; each one's answers end with an empty line, and go out
// before the next query is read, so a program can wait for them. A list
// replaced, rewritten or cut short since the last query is read anew first,
// with its index, as at the start. Returns 1 when a line was wrong or the
// list can no longer be read, else 0.
int RunBatch(SearchRun *run, WordList *list)
{
    int status = 0;
    SearchLetters letters;
    std::unique_ptr<LineReader> input(new LineReader(0));  // its buffer stays off the stack
    std::string line;
    for (long number = 1;; number++) {
        LineResult got = input->Next(&line);
        if (got == LINE_END)
            break;
        std::string where = "line " + std::to_string(number) + ": ";
        if (got != LINE_OK) {
            status = 1;
            if (ReportLineFault(got, where.c_str()))
                break;
        } else if (CheckQuery(run->request, line.data(), line.size(), where.c_str(), &letters)) {
            if (!ListUnchanged(*run, *list)) {
                list->Reset();
                if (!OpenList(run->request, list, run)) {
                    status = 1;
                    break;
                }
                run->listReported = false;  // the new list's skipped lines are news
                SayIfWithMissing(run->request, *list);
            }
            if (!Search(run, *list, letters))
                break;
        } else {
            status = 1;
        }
        if (!run->out.Put("", 0) || !run->out.Flush())
            break;
    }
    return status;
}

}  // namespace

int RunSearch(const SearchRequest &request)
{
    std::unique_ptr<Output> out(new Output);  // its buffer stays off the stack
    out->limit = request.limit;
    out->terminal = isatty(2) != 0;
    out->sameTerminal = out->terminal && SameTerminal(1, 2);
    out->timings = request.timings;
#ifdef SIGPIPE
    signal(SIGPIPE, SIG_IGN);  // a closed pipe shows as EPIPE, and ends the run quietly
#endif
    bool batch = strcmp(request.letters, "-") == 0;
    SearchLetters letters;
    if (!batch && !CheckQuery(request, request.letters, strlen(request.letters), "", &letters))
        return 2;

    SearchRun run(request, *out);
    WordList list;
    if (!OpenList(request, &list, &run))
        return 1;
    SayIfWithMissing(request, list);

    int status = 0;
    if (!batch)
        Search(&run, list, letters);
    else
        status = RunBatch(&run, &list);
    out->Flush();
    if (out->failed || out->emptyList)
        return 1;
    return status == 0 && out->timeUp ? 3 : status;
}
