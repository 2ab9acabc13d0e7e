// The searches' public calls: a query's letters and pattern read, its
// candidates filtered, and the walk chosen (alone, shared among threads,
// ranked) for SearchWithin and SearchPhrase.
#include "search/search.h"

#include <string.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "search/anagram_table.h"
#include "search/candidates.h"
#include "search/dead_ends.h"
#include "search/keep_fitting.h"
#include "search/known_phrases.h"
#include "search/parallel_walk.h"
#include "search/phrase_query.h"
#include "search/phrase_walk.h"
#include "search/ranked_lines.h"
#include "search/ranked_writer.h"
#include "search/worker_pool.h"

using namespace search;

namespace {

// Tells the output what the list held; false when it says to stop there.
bool Listed(const SearchOutput &output, const WordCounts &counts)
{
    return output.listed == nullptr || output.listed(output.context, counts);
}

}  // namespace

LettersResult ParseLetters(const char *text, SearchLetters *out, unsigned char *bad)
{
    memset(out, 0, sizeof *out);
    int total = 0;
    // Read to the end past too many letters: a byte that is no letter is
    // the fault to name wherever it stands.
    for (const unsigned char *p = (const unsigned char *)text; *p != '\0'; p++) {
        unsigned letter = (unsigned)(*p | 0x20) - 'a';
        bool counted = total < SEARCH_MAX_LETTERS;
        if (letter < SEARCH_ALPHABET) {
            out->counts[letter] += counted;
            out->letters += counted;
        } else if (*p == SEARCH_BLANK) {
            out->blanks += counted;
        } else if (*p == ' ') {
            continue;
        } else {
            *bad = *p;
            return LETTERS_BAD_CHARACTER;
        }
        total++;
    }
    if (total > SEARCH_MAX_LETTERS)
        return LETTERS_TOO_MANY;
    if (out->blanks > SEARCH_MAX_BLANKS)
        return LETTERS_TOO_MANY_BLANKS;
    if (total == 0)
        return LETTERS_NONE;
    return LETTERS_OK;
}

bool ParsePattern(const char *text, std::vector<int> *lengths, std::string *error)
{
    lengths->clear();
    const char *p = text;
    for (;;) {
        while (*p == ' ' || *p == ',')
            p++;
        if (*p == '\0')
            break;
        if (*p == '_') {
            // A word's blanks, as the puzzle prints them.
            long value = 0;
            while (*p == '_' && value <= SEARCH_MAX_LETTERS) {
                value++;
                p++;
            }
            if (value > SEARCH_MAX_LETTERS) {
                *error = "a word length in a pattern is 1 to " + std::to_string(SEARCH_MAX_LETTERS);
                return false;
            }
            if (*p != '\0' && *p != ' ' && *p != ',') {
                *error = "a pattern's blanks (_) end at a space or a comma";
                return false;
            }
            lengths->push_back((int)value);
            continue;
        }
        if (*p < '0' || *p > '9') {
            *error = "a pattern holds word lengths, as numbers (\"4 3\") or blanks "
                     "(\"____ ___\"), with spaces or commas between them";
            return false;
        }
        long value = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + (*p - '0');
            if (value > SEARCH_MAX_LETTERS)
                break;
            p++;
        }
        if (value < 1 || value > SEARCH_MAX_LETTERS) {
            *error = "a word length in a pattern is 1 to " + std::to_string(SEARCH_MAX_LETTERS);
            return false;
        }
        lengths->push_back((int)value);
    }
    if (lengths->empty()) {
        *error = "a pattern needs at least one word length";
        return false;
    }
    return true;
}

bool SearchWithin(const WordList &list, const SearchLetters &letters, const SearchOptions &options,
                  const SearchOutput &output)
{
    Counts q = CountsOf(letters);
    bool lengthOk[WORD_LENGTH_CAP + 1] = {};
    for (int n = std::max(options.minLength, 1); n <= letters.letters + letters.blanks; n++)
        lengthOk[n] = true;
    Candidates c;
    WordCounts counts = FilterCandidates(list, q, letters.blanks, lengthOk, &c);
    if (!Listed(output, counts))
        return false;

    // Longest first; then alphabetical, or most common first when ranked.
    std::vector<uint32_t> order(c.Count());
    std::iota(order.begin(), order.end(), 0u);
    if (options.ranking != nullptr) {
        Weigh(list, counts, *options.ranking, &c);
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return c.length[a] != c.length[b] ? c.length[a] > c.length[b] : c.cost[a] < c.cost[b];
        });
    }
    long written = 0;
    char line[LINE_SIZE + TEXT_PADDING];
    for (uint32_t i : order) {
        if (options.ranking != nullptr && options.limit > 0 && written++ >= options.limit)
            break;
        size_t size = RenderLine(c, &i, 1, q, letters.blanks, line);
        bool going = options.ranking != nullptr && output.ranked != nullptr
                         ? output.ranked(output.context, line, size, c.cost[i])
                         : output.line(output.context, line, size);
        if (!going)
            return false;
    }
    return true;
}

// Takes the word that every phrase must hold out of the query: its letters,
// and a slot (any, or one of its length in a pattern). False when no phrase
// can hold it.
static bool TakeFixedWord(const Candidates &c, const std::string &with, PhraseQuery *query)
{
    int32_t fixed = FindCandidate(c, UpperCased(with));
    if (fixed < 0)
        return false;  // not a word these letters can spell: no phrase holds it
    int used = Excess(c.counts[fixed], query->q);
    query->q = Minus(query->q, c.counts[fixed]);
    query->letters -= c.length[fixed] - used;
    query->blanks -= used;
    query->fixed = fixed;
    std::vector<int> &slots = query->slots;
    std::vector<int>::iterator slot =
        query->pattern.empty() ? slots.begin()
                               : std::find(slots.begin(), slots.end(), (int)c.length[fixed]);
    if (slot == slots.end())
        return false;
    slots.erase(slot);
    return true;
}

// The most threads a search takes besides the caller's: the threads the
// caller names, or every core.
static int MostWorkers(const SearchOptions &options)
{
    return (options.threads > 0 ? std::min(options.threads, Cores()) : Cores()) - 1;
}

// The threads to walk a phrase search with besides the caller's: none for
// fewer than PARALLEL_SLOTS words, and none over fewer than `least` first
// words (measured: below these a four-word walk took longer with them)
// unless the caller names its threads; never more than the cores, as more
// would only take turns; and at first no more than PARALLEL_WORKERS, which
// a ranked walk grows past once it proves long.
static int Workers(const SearchOptions &options, const PhraseQuery &query, uint32_t firstWords,
                   uint32_t least)
{
    if ((int)query.slots.size() < PARALLEL_SLOTS || (options.threads <= 0 && firstWords < least))
        return 0;
    return std::min(MostWorkers(options), PARALLEL_WORKERS);
}

// A ranked phrase search: every line is found first, then the best are
// written.
static bool RankedPhrase(const Candidates &c, const AnagramTable &table, const PhraseQuery &query,
                         const SearchOptions &options, const SearchOutput &output)
{
    KnownPhrases known(c, query);
    std::vector<std::unique_ptr<RankedLines>> parts;
    parts.push_back(std::unique_ptr<RankedLines>(new RankedLines(c.Count(), query.limit)));
    RankedSink sink = {parts[0].get(), &known};
    PhraseWalk walk(c, table, output);
    walk.RankInto(&sink);
    if (walk.Prepare(query)) {
        bool walked = false;
        int workers = Workers(options, query, walk.FirstWords(), RANKED_PARALLEL_FIRST_WORDS);
        if (workers > 0) {
            std::vector<std::unique_ptr<RankedLines>> shared;
            WalkRankedShared(c, table, output, query, workers, MostWorkers(options), &shared);
            walked = !shared.empty();
            if (walked)
                parts.swap(shared);
        }
        if (!walked)  // no threads, or they failed: all of it on this one
            walk.Walk(0, walk.FirstWords());
    }
    std::vector<const RankedLines *> view;
    for (const std::unique_ptr<RankedLines> &part : parts)
        view.push_back(part.get());
    std::vector<RankedLines::Key> keys =
        RankedLines::Sorted(view, query.limit > 0 ? (size_t)query.limit : 0);
    int writers = keys.size() >= SHARED_WRITE_LINES ? MostWorkers(options) : 0;
    if (writers > 0)
        return WriteRankedShared(c, query, view, keys, output, writers, &known);
    RankedWriter writer(c, query, &known);
    return writer.Write(view, keys, output);
}

bool SearchPhrase(const WordList &list, const SearchLetters &letters, const SearchOptions &options,
                  const SearchOutput &output)
{
    int total = letters.letters + letters.blanks;
    if (!options.pattern.empty() &&
        std::accumulate(options.pattern.begin(), options.pattern.end(), 0) != total)
        return true;
    bool lengthOk[WORD_LENGTH_CAP + 1] = {};
    if (options.pattern.empty()) {
        for (int n = std::max(options.minLength, 1); n <= total; n++)
            lengthOk[n] = true;
    } else {
        for (int n : options.pattern)
            lengthOk[n] = n >= options.minLength && n <= total;
    }
    PhraseQuery query;
    query.q = query.given = CountsOf(letters);
    query.givenBlanks = letters.blanks;
    query.stop = options.stop;
    query.found = options.found;
    Candidates c;
    WordCounts counts = FilterCandidates(list, query.q, letters.blanks, lengthOk, &c);
    if (!Listed(output, counts))
        return false;
    AnagramTable table;
    table.Build(c);
    if (options.ranking != nullptr)
        Weigh(list, counts, *options.ranking, &c);

    query.slots = options.pattern;
    if (query.slots.empty())
        query.slots.assign((size_t)std::max(0, std::min(options.maxWords, total)), 0);
    query.letters = letters.letters;
    query.blanks = letters.blanks;
    query.pattern = options.pattern;
    if (!options.with.empty() && !TakeFixedWord(c, options.with, &query))
        return true;
    if (options.ranking == nullptr) {
        PhraseWalk walk(c, table, output);
        if (!walk.Prepare(query))
            return !walk.Stopped();
        int workers = Workers(options, query, walk.FirstWords(), PARALLEL_FIRST_WORDS);
        if (workers > 0)
            return WalkShared(c, table, output, query, workers);
        return walk.Walk(0, walk.FirstWords());
    }

    query.ranking = options.ranking;
    query.limit = options.limit;
    return RankedPhrase(c, table, query, options, output);
}

void SetSearchDeadEnds(int most)
{
    DeadEndSlots = most < 0 ? MEMO_SLOTS : (size_t)most;
}

void SetSearchGrowth(int ms)
{
    GrowMs = ms < 0 ? RANKED_GROW_MS : ms;
}

bool SetSearchKernel(SearchKernel kernel)
{
    return ChooseKeepFitting(kernel);
}

void SetSearchFaults(const SearchFaults &faults)
{
    Faults = faults;
}

bool WordListHolds(const WordList &list, const std::string &word)
{
    bool lengthOk[WORD_LENGTH_CAP + 1] = {};
    if (word.empty() || word.size() >= WORD_LENGTH_CAP)
        return false;
    lengthOk[word.size()] = true;
    bool found = false;
    ScanWords(list, lengthOk, [&](const WordChunk &chunk) {
        for (int k = 0; k < chunk.count && !found; k++) {
            const char *text = list.text + chunk.start[k];
            size_t i = 0;
            while (i < word.size() && (text[i] | 0x20) == (word[i] | 0x20))
                i++;
            found = i == word.size();
        }
    });
    return found;
}
