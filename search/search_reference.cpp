// The brute-force reference: every multiset of words up to the length of the
// letters, each checked by counting its letters.
#include "search/search_reference.h"

#include <algorithm>
#include <set>
#include <utility>

#include "search/list_line.h"

namespace {

// Computes by exhaustive trial the answers to the word and phrase searches. Text becomes a sorted
// set of upper-case words in ReferenceWords, and that vector is what ReferenceWithin and
// ReferencePhrase expect: their counting indexes by ch - 'A', so a lower-case or non-letter byte
// would fall outside the arrays. Both turn the letters into a Query first. ReferenceWithin then
// tests each word alone, while ReferencePhrase lets Combine recurse over the words and gather
// finished lines in a set.
struct Query {
    int counts[26] = {};
    int total = 0;  // letters and blanks
    int blanks = 0;
};

// Bytes other than letters and '?' are passed over without an error, so "c a-T?" gives three
// letters and one blank, total 4.
Query Read(const std::string &letters)
{
    Query q;
    for (char ch : letters) {
        if (ch == '?') {
            q.blanks++;
            q.total++;
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
            q.counts[(ch | 0x20) - 'a']++;
            q.total++;
        }
    }
    return q;
}

// The letters of words beyond those of the query, summed.
int Beyond(const Query &q, const std::vector<std::string> &words)
{
    // With the query "CAT?", the word CATS has one S beyond it, which the one blank can cover;
    // CATSS has two and cannot be spelled.
    int counts[26] = {};
    for (const std::string &w : words)
        for (char ch : w)
            counts[ch - 'A']++;
    int beyond = 0;
    for (int k = 0; k < 26; k++)
        beyond += std::max(0, counts[k] - q.counts[k]);
    return beyond;
}

// A phrase uses every given letter, and blanks for the rest.
bool UsesAll(const Query &q, const std::vector<std::string> &words)
{
    int counts[26] = {};
    size_t length = 0;
    for (const std::string &w : words) {
        length += w.size();
        for (char ch : w)
            counts[ch - 'A']++;
    }
    for (int k = 0; k < 26; k++)
        if (counts[k] < q.counts[k])
            return false;
    // Blanks need no count of their own: once every given letter is used and the length equals the
    // total, the letters left over number exactly q.blanks. For "CA?", CAT covers C and A, and its
    // length 3 matches.
    return (int)length == q.total;
}

// Takes words by value because placing them by pattern erases them from the copy.
std::string Line(std::vector<std::string> words, const std::vector<int> &pattern)
{
    std::sort(words.begin(), words.end());
    std::vector<std::string> placed;
    if (pattern.empty()) {
        placed = words;
    } else {
        // Each length takes the first unused word that fits, so words of one length stay
        // alphabetical. Pattern 3 4 3 with ACES, BAT, TEN gives "BAT ACES TEN".
        for (int length : pattern) {
            for (size_t k = 0; k < words.size(); k++) {
                if ((int)words[k].size() == length) {
                    placed.push_back(words[k]);
                    words.erase(words.begin() + (long)k);
                    break;
                }
            }
        }
    }
    std::string line;
    for (const std::string &w : placed)
        line += (line.empty() ? "" : " ") + w;
    return line;
}

// Tests the words chosen so far, then extends them with words from index `from` on. Indexes never
// decrease along a branch, so a combination is not tried again in another order. `length` is the
// summed size of *chosen, which is restored before each return.
void Combine(const std::vector<std::string> &words, const Query &q, const SearchOptions &options,
             size_t from, int most, int length, std::vector<std::string> *chosen,
             std::set<std::string> *lines)
{
    if (!chosen->empty() && UsesAll(q, *chosen)) {
        bool ok = true;
        for (const std::string &w : *chosen)
            ok = ok && (int)w.size() >= options.minLength;
        if (!options.with.empty()) {
            std::string with = options.with;
            for (char &ch : with)
                ch = (char)(ch & ~0x20);
            ok = ok && std::find(chosen->begin(), chosen->end(), with) != chosen->end();
        }
        if (!options.pattern.empty()) {
            // Sorted copies compare the lengths regardless of order; Line puts the words into the
            // pattern's order afterwards.
            std::vector<int> lengths, wanted = options.pattern;
            for (const std::string &w : *chosen)
                lengths.push_back((int)w.size());
            std::sort(lengths.begin(), lengths.end());
            std::sort(wanted.begin(), wanted.end());
            ok = ok && lengths == wanted;
        }
        if (ok)
            lines->insert(Line(*chosen, options.pattern));
    }
    if ((int)chosen->size() == most)
        return;
    for (size_t k = from; k < words.size(); k++) {
        // Skips rather than stops, because the words are alphabetical and a shorter one may still
        // fit later.
        if (length + (int)words[k].size() > q.total)
            continue;
        chosen->push_back(words[k]);
        // Passes k, not k + 1, so the same word may be chosen again.
        Combine(words, q, options, k, most, length + (int)words[k].size(), chosen, lines);
        chosen->pop_back();
    }
}

}  // namespace

SearchOptions ReferenceOptions(int maxWords, int minLength, std::vector<int> pattern,
                               std::string with)
{
    SearchOptions o;
    o.maxWords = maxWords;
    o.minLength = minLength;
    o.pattern = std::move(pattern);
    o.with = std::move(with);
    return o;
}

std::vector<std::string> ReferenceWords(const std::string &listText)
{
    std::set<std::string> words;
    size_t at = ByteOrderMarkBytes(listText.data(), listText.size());
    while (at <= listText.size()) {
        size_t end = listText.find('\n', at);
        if (end == std::string::npos)
            end = listText.size();
        std::string line = listText.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The searches' own rule for a line: the reference checks what is
        // done with the words, not which lines are words.
        ListLine word = ReadListLine((const unsigned char *)line.data(), line.size());
        line.resize(word.length);
        for (char &ch : line)
            ch = (char)(ch & ~0x20);
        if (!line.empty())
            words.insert(line);
        at = end + 1;
    }
    return std::vector<std::string>(words.begin(), words.end());
}

std::vector<std::string> ReferenceWithin(const std::vector<std::string> &words,
                                         const std::string &letters, int minLength)
{
    Query q = Read(letters);
    std::vector<std::string> found;
    for (const std::string &w : words) {
        if ((int)w.size() >= minLength && (int)w.size() <= q.total && Beyond(q, {w}) <= q.blanks)
            found.push_back(w);
    }
    // Stability keeps words of equal length in their incoming order, which is alphabetical for a
    // list from ReferenceWords.
    std::stable_sort(found.begin(), found.end(), [](const std::string &a, const std::string &b) {
        return a.size() > b.size();
    });
    return found;
}

std::vector<std::string> ReferencePhrase(const std::vector<std::string> &words,
                                         const std::string &letters, const SearchOptions &options)
{
    Query q = Read(letters);
    int most = options.pattern.empty() ? options.maxWords : (int)options.pattern.size();
    std::set<std::string> lines;
    std::vector<std::string> chosen;
    Combine(words, q, options, 0, most, 0, &chosen, &lines);
    // The lines come out in plain string order, not longest word first as SearchPhrase gives them.
    return std::vector<std::string>(lines.begin(), lines.end());
}
