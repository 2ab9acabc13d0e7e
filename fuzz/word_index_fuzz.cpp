// Fuzzes the compiled word index. Byte 0 chooses what the rest is:
//   even: an index's bytes, as a file would give them: opened, and when it
//         opens, its words scanned and searched for with and without blanks:
//         a damaged index may give wrong words, but no read outside it;
//   odd:  line 1 the letters (as the search target reads them: a digit for
//         the most words, then one for the least word length), then a text
//         list: its index made and opened, and every search through it gives
//         exactly the lines and counts that the text gives.
#include <string.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "search_query.h"
#include "search/search.h"
#include "search/word_index.h"

#define MOST_LINES 5000  // enough to compare; more only costs time

namespace {

struct Seen {
    std::vector<std::string> lines;
    std::vector<uint32_t> costs;
    WordCounts counts;
    bool listed = false;
};

bool Take(void *context, const char *text, size_t length)
{
    Seen *seen = static_cast<Seen *>(context);
    seen->lines.emplace_back(text, length);
    return seen->lines.size() < MOST_LINES;
}

bool TakeRanked(void *context, const char *text, size_t length, uint32_t cost)
{
    static_cast<Seen *>(context)->costs.push_back(cost);
    return Take(context, text, length);
}

bool TakeListed(void *context, const WordCounts &counts)
{
    Seen *seen = static_cast<Seen *>(context);
    seen->counts = counts;
    seen->listed = true;
    return true;
}

enum Kind { WITHIN, PHRASE };

// The lines of one search, with what the list was said to hold.
Seen Run(Kind kind, const WordList &list, const char *letters, const SearchOptions &options)
{
    Seen seen;
    SearchLetters q;
    unsigned char bad;
    if (ParseLetters(letters, &q, &bad) != LETTERS_OK)
        return seen;
    SearchOutput output = {Take, nullptr, &seen, TakeListed,
                           options.ranking != nullptr ? TakeRanked : nullptr};
    if (kind == WITHIN)
        SearchWithin(list, q, options, output);
    else
        SearchPhrase(list, q, options, output);
    return seen;
}

bool Same(const WordCounts &a, const WordCounts &b)
{
    return a.words == b.words && a.skipped == b.skipped && a.counted == b.counted &&
           a.total == b.total;
}

void FuzzIndexBytes(const std::string &bytes)
{
    WordList list;
    std::string why;
    if (!IndexFromBytes(bytes, &list, &why)) {
        FUZZ_CHECK(!why.empty());
        return;
    }
    bool lengthOk[WORD_LENGTH_CAP + 1];
    for (bool &ok : lengthOk)
        ok = true;
    ScanWords(list, lengthOk, [&](const WordChunk &chunk) {
        for (int k = 0; k < chunk.count; k++)
            FUZZ_CHECK(chunk.start[k] + chunk.length[k] <= list.size);
    });
    SearchOptions options;
    static Ranking ranking;
    Run(WITHIN, list, "esiarntolcdug", options);
    Run(PHRASE, list, "listen", options);
    options.ranking = &ranking;
    Run(WITHIN, list, "tens??", options);
    Run(PHRASE, list, "a?e", options);
}

void FuzzTextList(const uint8_t *data, const uint8_t *end)
{
    const uint8_t *newline = (const uint8_t *)memchr(data, '\n', (size_t)(end - data));
    const uint8_t *textAt = newline != nullptr ? newline + 1 : end;
    std::string letterLine(data, newline != nullptr ? newline : end);
    SearchOptions options;
    std::string letters = ReadQueryLine(letterLine, &options);

    WordList text, index;
    WordListFromText(std::string(textAt, end), &text);
    std::string why;
    FUZZ_CHECK(IndexFromBytes(MakeWordIndex(text, nullptr), &index, &why));
    static Ranking ranking;  // no weights: ranked by the list's own counts
    for (bool ranked : {false, true}) {
        options.ranking = ranked ? &ranking : nullptr;
        for (Kind kind : {WITHIN, PHRASE}) {
            Seen a = Run(kind, text, letters.c_str(), options);
            Seen b = Run(kind, index, letters.c_str(), options);
            FUZZ_CHECK(a.lines == b.lines && a.costs == b.costs && a.listed == b.listed);
            FUZZ_CHECK(Same(a.counts, b.counts));
        }
    }
    FUZZ_CHECK(!index.damaged);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    if ((data[0] & 1) == 0)
        FuzzIndexBytes(std::string((const char *)data + 1, size - 1));
    else
        FuzzTextList(data + 1, data + size);
    return 0;
}
