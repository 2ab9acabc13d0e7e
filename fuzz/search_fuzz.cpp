// Fuzzes the searches over an arbitrary word list and query: every --phrase
// line uses exactly the letters, each '?' standing for one letter and shown
// in lower case; every --within line uses some of them; on small inputs both
// agree with the brute-force reference; and a ranked search gives the same
// lines as one in the order found.
//
// Input: line 1 the letters, line 2 a pattern (empty for none), line 3 a
// word every phrase must hold (empty for none), then the list's text. Byte
// 0 of the letters line, when it is a digit, is the most words (1 to 4) and
// the next, when a digit, the least word length.
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "search_query.h"
#include "search/search.h"
#include "search/search_reference.h"

#define SMALL_LIST 24     // words in a list that the reference can take
#define SMALL_LETTERS 9   // letters and blanks that the reference can take
#define MOST_LINES 20000  // more is not needed to check the properties

namespace {

struct Seen {
    std::vector<std::string> lines;
    int blanks = -1;  // the lower-case letters each line must hold, or -1 for any
};

// Takes a line upper-cased, checking that its lower-case letters are as
// many as the blanks.
bool Take(void *context, const char *text, size_t length)
{
    Seen *seen = static_cast<Seen *>(context);
    std::string line(text, length);
    int lower = 0;
    for (char &ch : line) {
        if (ch >= 'a' && ch <= 'z') {
            lower++;
            ch = (char)(ch - 'a' + 'A');
        }
    }
    FUZZ_CHECK(seen->blanks < 0 || lower == seen->blanks);
    seen->lines.push_back(line);
    return seen->lines.size() < MOST_LINES;
}

std::string NextLine(const uint8_t **data, const uint8_t *end)
{
    const uint8_t *at = *data;
    while (at < end && *at != '\n')
        at++;
    std::string line((const char *)*data, (size_t)(at - *data));
    *data = at < end ? at + 1 : end;
    return line;
}

std::vector<std::string> Split(const std::string &line)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at <= line.size()) {
        size_t space = line.find(' ', at);
        if (space == std::string::npos)
            space = line.size();
        words.push_back(line.substr(at, space - at));
        at = space + 1;
    }
    return words;
}

// A line's words, sorted: a ranked line may put words of one length in
// other places.
std::string WordsOf(const std::string &line)
{
    std::vector<std::string> words = Split(line);
    std::sort(words.begin(), words.end());
    std::string out;
    for (const std::string &word : words)
        out += word + " ";
    return out;
}

// The letters of words beyond the given ones, summed; and whether every
// given letter was used.
void Compare(const SearchLetters &q, const std::vector<std::string> &words, int *beyond,
             bool *usesAll, int *length)
{
    int counts[SEARCH_ALPHABET] = {};
    *length = 0;
    for (const std::string &w : words) {
        *length += (int)w.size();
        for (char ch : w) {
            FUZZ_CHECK(ch >= 'A' && ch <= 'Z');
            counts[ch - 'A']++;
        }
    }
    *beyond = 0;
    *usesAll = true;
    for (int k = 0; k < SEARCH_ALPHABET; k++) {
        *beyond += std::max(0, counts[k] - q.counts[k]);
        *usesAll = *usesAll && counts[k] >= q.counts[k];
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const uint8_t *end = data + size;
    std::string letterLine = NextLine(&data, end);
    std::string patternLine = NextLine(&data, end);
    std::string with = NextLine(&data, end);
    std::string text((const char *)data, (size_t)(end - data));

    SearchOptions options;
    std::string letterText = ReadQueryLine(letterLine, &options);
    SearchLetters q;
    unsigned char bad;
    if (ParseLetters(letterText.c_str(), &q, &bad) != LETTERS_OK)
        return 0;
    std::string error;
    patternLine = patternLine.c_str();
    if (!patternLine.empty() && !ParsePattern(patternLine.c_str(), &options.pattern, &error))
        options.pattern.clear();
    with = with.c_str();
    bool letters = !with.empty();
    for (char ch : with)
        letters = letters && (((unsigned)(ch | 0x20) - 'a') < 26);
    if (letters)
        options.with = with;

    WordList list;
    WordListFromText(text, &list);
    std::vector<std::string> words = ReferenceWords(text);
    std::set<std::string> known(words.begin(), words.end());
    int total = q.letters + q.blanks;
    bool small = words.size() <= SMALL_LIST && total <= SMALL_LETTERS;

    Seen phrases;
    phrases.blanks = q.blanks;
    SearchOutput output = {Take, nullptr, &phrases};
    bool finished = SearchPhrase(list, q, options, output);
    if (finished) {
        // Ranked, by the list's own counts if it has any: the same lines.
        static Ranking ranking;
        SearchOptions ranked = options;
        ranked.ranking = &ranking;
        Seen best;
        best.blanks = q.blanks;
        SearchOutput to = {Take, nullptr, &best};
        FUZZ_CHECK(SearchPhrase(list, q, ranked, to));
        std::vector<std::string> a, b;
        for (const std::string &line : phrases.lines)
            a.push_back(WordsOf(line));
        for (const std::string &line : best.lines)
            b.push_back(WordsOf(line));
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        FUZZ_CHECK(a == b);
    }
    std::set<std::string> distinct(phrases.lines.begin(), phrases.lines.end());
    FUZZ_CHECK(distinct.size() == phrases.lines.size());
    for (const std::string &line : phrases.lines) {
        std::vector<std::string> parts = Split(line);
        int beyond, length;
        bool usesAll;
        Compare(q, parts, &beyond, &usesAll, &length);
        FUZZ_CHECK(usesAll && length == total && beyond == q.blanks);
        for (const std::string &w : parts)
            FUZZ_CHECK(known.count(w) == 1 && (int)w.size() >= options.minLength);
        if (options.pattern.empty()) {
            FUZZ_CHECK((int)parts.size() <= options.maxWords);
            FUZZ_CHECK(std::is_sorted(parts.begin(), parts.end()));
        } else {
            FUZZ_CHECK(parts.size() == options.pattern.size());
            for (size_t k = 0; k < parts.size(); k++)
                FUZZ_CHECK((int)parts[k].size() == options.pattern[k]);
        }
    }
    if (small && finished) {
        std::vector<std::string> sorted = phrases.lines;
        std::sort(sorted.begin(), sorted.end());
        FUZZ_CHECK(sorted == ReferencePhrase(words, letterText, options));
    }

    Seen within;
    output.context = &within;
    finished = SearchWithin(list, q, options, output);
    for (const std::string &w : within.lines) {
        int beyond, length;
        bool usesAll;
        Compare(q, {w}, &beyond, &usesAll, &length);
        FUZZ_CHECK(beyond <= q.blanks && length <= total && known.count(w) == 1);
    }
    if (small && finished)
        FUZZ_CHECK(within.lines == ReferenceWithin(words, letterText, options.minLength));
    return 0;
}
