// The known phrases among a ranked search's lines (Ranking::Phrases), found
// by their letters and kept as candidate numbers.
#ifndef UNMUDDLE_SEARCH_KNOWN_PHRASES_H
#define UNMUDDLE_SEARCH_KNOWN_PHRASES_H

#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "search/candidates.h"
#include "search/phrase_query.h"

namespace search {

// The letters of counts, sorted and lower-case: a known phrase's key.
std::string KeyOf(const Counts &counts);

// The known phrases among a search's lines: found by their letters, and
// kept as candidate numbers, in their own order and sorted.
class KnownPhrases {
public:
    KnownPhrases(const Candidates &c, const PhraseQuery &query)
        : c_(c), ranking_(query.ranking), given_(query.given), blanks_(query.givenBlanks)
    {
    }

    // Whether the line of n words (any order) is a known phrase; if so,
    // *order is its words in the phrase's order.
    bool Find(const uint32_t *words, int n, const uint32_t **order)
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

private:
    struct Phrase {
        std::vector<uint32_t> words, sorted;
    };
    struct Entry {
        Counts extra;
        std::vector<Phrase> phrases;
    };

    const Entry &EntryFor(const Counts &extra)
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

    const Candidates &c_;
    const Ranking *ranking_;
    Counts given_;
    int blanks_;
    std::vector<Entry> entries_;  // few: one per set of letters the blanks stood for
};

}  // namespace search

#endif
