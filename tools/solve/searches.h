// unmuddle-solve's searches (--within, --phrase): finding the word list,
// reading the queries, and writing the answers.
#ifndef UNMUDDLE_TOOLS_SOLVE_SEARCHES_H
#define UNMUDDLE_TOOLS_SOLVE_SEARCHES_H

#include <chrono>
#include <string>

#include "search/line_reader.h"
#include "search/search.h"
#include "tools/solve/tool.h"

// The phases' times (StartTimings), kept only when asked for.
struct Timings {
    using Clock = std::chrono::steady_clock;
    bool on = false;
    Clock::time_point start, mark;
    Clock::duration list{}, candidates{}, walk{}, output{};

    void Mark()
    {
        if (on)
            mark = Clock::now();
    }
    // Adds the time since the mark to *phase, and marks now.
    void Lap(Clock::duration *phase)
    {
        if (!on)
            return;
        Clock::time_point now = Clock::now();
        *phase += now - mark;
        mark = now;
    }
};

// The data folder installed with the program (the bundled dictionaries,
// words.txt and the ranking), or "" when the program cannot tell where it
// is. It is looked for once, when first wanted: the list and the ranking
// may both want it.
class DataFolder {
public:
    explicit DataFolder(const char *argv0) : argv0_(argv0) {}
    DataFolder(const DataFolder &) = delete;
    DataFolder &operator=(const DataFolder &) = delete;

    const std::string &Path();

private:
    const char *argv0_;  // how the program was started
    std::string path_;
    bool looked_ = false;
};

enum SearchKind {
    SEARCH_NONE,    // plain words, as the Solve button
    SEARCH_WITHIN,  // --within
    SEARCH_PHRASE,  // --phrase
};

struct SearchRequest {
    SearchKind kind = SEARCH_NONE;
    const char *letters = nullptr;  // the query, or "-" for one a line from stdin
    const char *list = nullptr;     // --list FILE, or null to look for words.txt
    const char *dir = nullptr;      // --dir DIR, or null
    long limit = -1;                // --limit N, or -1 for no limit
    bool alphabetical = false;      // --sort alpha: as found, not best first
    double timeLimit = 0;           // --time-limit SECONDS for each query, or 0
    SearchOptions options;
    DataFolder *installed = nullptr;  // must be set
    Timings *timings = nullptr;       // must be set
};

// Writes to standard error, after `where`, what kept a line from being read
// whole; returns true when standard input can be read no further.
bool ReportLineFault(LineResult got, const char *where);

// Names the character at text (of `left` bytes) for a message: as itself
// with its code point when it is UTF-8, else as the byte \xNN.
std::string NameCharacter(const char *text, size_t left);

// Runs the search and returns the exit status: 0 done, 1 a failure (the
// list, the output, or a bad line in a batch), 2 a bad query, 3 stopped by
// the time limit with the lines found so far.
int RunSearch(const SearchRequest &request);

// Finds and reads the word list as the searches do; false (with the message
// given) on failure.
bool OpenSearchList(const SearchRequest &request, WordList *list);

// Reads the bundled ranking beside the program; what is missing is said.
void LoadRanking(DataFolder *installed, Ranking *ranking);

// Solves a whole jumble (--jumble): each item WORD:MASK, then the final
// answer of request.options.pattern from the circled letters. Returns the
// exit status, as RunSearch.
int RunJumble(const SearchRequest &request, int count, char **items);

// A debugging aid, for where a search spends its time: with UNMUDDLE_TIMINGS=1
// in the environment, each phase's time goes to standard error at the end
// (PrintTimings), one line each ("unmuddle-solve: phase list 812 us").
// Called first in main; without the variable no clock is read.
void StartTimings(Timings *timings);
void PrintTimings(const Timings &timings);

#endif
