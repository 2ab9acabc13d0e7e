// How common words and phrases are, so that a search can put the likeliest
// answer first. A word's cost is -log2 of its share of use, in eighths of a
// bit: a line's cost is its words' costs added up, and the cheapest line is
// the likeliest.
//
// The costs come from the list itself when it gives counts ("word<TAB>123"),
// and otherwise from the bundled weights: words.weights, one cost for each
// line of the bundled words.txt. Those are taken by line number when the list
// searched is that very file (its checksum says so), and by looking the words
// up in the bundled list otherwise. A word that neither knows costs
// RANK_UNKNOWN_COST, more than any word known.
//
// Known phrases (phrases.txt) are lines "letters<TAB>phrase", the phrase's
// letters sorted, in byte order, so that the phrases of a query's letters are
// found by a binary search of the mapped file.
#ifndef UNMUDDLE_SEARCH_RANKING_H
#define UNMUDDLE_SEARCH_RANKING_H

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "search/word_list.h"

#define RANK_UNKNOWN_COST 520  // 65 bits: past any word a count or the weights know
#define WEIGHTS_NAME "words.weights"
#define PHRASES_NAME "phrases.txt"
#define BUNDLED_LIST_NAME "words.txt"  // the list that the searches find by themselves too

// A position-dependent sum of a list's bytes: a weights file belongs to the
// list whose size and checksum it holds.
struct ListChecksum {
    uint64_t sum[4];
    bool operator==(const ListChecksum &other) const;
};

ListChecksum ChecksumOf(const char *text, size_t size);

// The weights file for a list: its header, then costs[k] for line k (0 for
// a line no weight is known for). Costs above 255 are cut to 255.
std::string WeightsFile(const char *list, size_t listSize, const std::vector<uint16_t> &costs);

// Where the bundled files are: asked once, when a search first needs one.
typedef std::function<std::string()> RankingFolder;
// Told what of the bundled files is missing or damaged, once for each.
typedef void (*RankingNote)(const std::string &note);

class Ranking {
public:
    // Takes the bundled weights, their list and the phrases from the folder
    // that folder gives. Each is read when a search first needs it, as most
    // need only some or none: what is then missing or damaged is told to
    // note, and ranks as unknown.
    void Load(RankingFolder folder, RankingNote note);

    // The same from memory, for tests.
    void FromText(const std::string &bundledList, const std::string &weights,
                  const std::string &phrases);

    // The costs of n words of `list` (what a scan of it counted in
    // `counts`): each given by its text (upper- or lower-case), its length,
    // its line and its count.
    void Costs(const WordList &list, const WordCounts &counts, size_t n, const char *const *text,
               const uint8_t *length, const uint32_t *line, const double *frequency,
               uint16_t *out) const;

    // The known phrases whose letters, sorted and lower-case, are key[0..n-1]:
    // each as its words, lower-case, joined by single spaces.
    void Phrases(const char *key, size_t n, std::vector<std::string> *out) const;

private:
    bool WeightsBelongTo(const WordList &list) const;
    bool WeightsMatch(uint64_t size, const ListChecksum &sum) const;
    const std::string &Folder() const;
    void ReadWeights();
    void ReadPhrases();

    // Read on first need, by whichever thread needs it first.
    WordList weightsFile_, bundled_, phrases_;
    const uint8_t *costs_ = nullptr;  // into weightsFile_, one a line
    uint32_t lines_ = 0;
    bool bundledChecked_ = false;  // bundled_ is read, and is the list the weights were made from
    RankingFolder folder_ = nullptr;  // as Load was given, or null
    RankingNote note_ = nullptr;
    std::string dir_;  // what folder_ gave
    mutable std::once_flag dirFound_, weightsRead_, phrasesRead_;
};

#endif
