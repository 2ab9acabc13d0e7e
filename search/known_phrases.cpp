// The known phrases' key: the letters of a line, sorted.
#include "search/known_phrases.h"

#include <string>

namespace search {

// The letters of counts, sorted and lower-case: a known phrase's key.
std::string KeyOf(const Counts &counts)
{
    std::string key;
    for (int k = 0; k < SEARCH_ALPHABET; k++)
        key.append(counts.n[k], (char)('a' + k));
    return key;
}

bool KnownPhrases::Find(const uint32_t *words, int n, const uint32_t **order)
{
    if (ranking_ == nullptr)
        return false;
    Counts extra;
    memset(&extra, 0, sizeof extra);
    if (blanks_ > 0)
        extra = Minus(LettersOf(c_, words, n), given_);
    const Entry &entry = EntryFor(extra);
    if (entry.phrases.empty())
        return false;
    uint32_t sorted[SEARCH_MAX_LETTERS + 1];
    memcpy(sorted, words, sizeof(uint32_t) * n);
    std::sort(sorted, sorted + n);
    for (const Phrase &phrase : entry.phrases) {
        if ((int)phrase.sorted.size() == n &&
            std::equal(sorted, sorted + n, phrase.sorted.begin())) {
            *order = phrase.words.data();
            return true;
        }
    }
    return false;
}

const KnownPhrases::Entry &KnownPhrases::EntryFor(const Counts &extra)
{
    for (const Entry &entry : entries_) {
        if (Same(entry.extra, extra))
            return entry;
    }
    Entry entry;
    entry.extra = extra;
    Counts all = given_;
    for (int i = 0; i < SEARCH_ALPHABET; i++)
        all.n[i] = (uint8_t)(all.n[i] + extra.n[i]);
    std::string key = KeyOf(all);
    std::vector<std::string> found;
    ranking_->Phrases(key.data(), key.size(), &found);
    for (const std::string &text : found) {
        Phrase phrase;
        size_t at = 0;
        bool whole = true;
        while (at <= text.size() && whole) {
            size_t space = text.find(' ', at);
            if (space == std::string::npos)
                space = text.size();
            int32_t word = FindByText(c_, text.data() + at, space - at);
            whole = word >= 0;
            phrase.words.push_back((uint32_t)word);
            at = space + 1;
        }
        if (!whole)
            continue;  // a word the search does not take part (its length, say)
        phrase.sorted = phrase.words;
        std::sort(phrase.sorted.begin(), phrase.sorted.end());
        entry.phrases.push_back(phrase);
    }
    entries_.push_back(entry);
    return entries_.back();
}

}  // namespace search
