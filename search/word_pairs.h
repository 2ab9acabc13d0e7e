// How well two words of the bundled list go together, one after the other:
// words.pairs, compiled from data/pairs.txt by unmuddle-mkpairs. A pair's
// score is log2 P(second | first) - log2 P(second), in eighths of a bit as
// the word costs are: above 0 the pair is likelier than its words alone. A
// pair the file does not hold scores as the first word's back-off, which is
// what the language model the pairs come from makes of any such pair.
//
// The file: a header of 64 bytes (magic, version, the list's line count,
// size and checksum as words.weights holds them, the pair count); then for
// each line + 1 where its pairs start (4 bytes); each line's back-off (1
// signed byte, PAIR_BYTE_UNKNOWN for a word the model does not know); each
// pair's second line (2 bytes), sorted within the first line's pairs; and
// each pair's score (1 signed byte). Integers are little-endian.
#ifndef UNMUDDLE_SEARCH_WORD_PAIRS_H
#define UNMUDDLE_SEARCH_WORD_PAIRS_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "search/ranking.h"
#include "search/word_list.h"

#define PAIRS_NAME "words.pairs"
#define PAIR_NONE (-1000)         // what a score is not: no such pair, or no such word
#define PAIR_BYTE_UNKNOWN (-128)  // a back-off byte: the model does not know the word

struct WordPair {
    uint32_t first, second;  // lines of the list
    int score;               // eighths of a bit; cut to -127..127
};

// The pairs file for a list: backoff[k] is line k's back-off (PAIR_NONE for
// a word the model does not know), for every line; pairs in any order, each
// pair once.
std::string PairsFile(const char *list, size_t listSize, const std::vector<int> &backoff,
                      std::vector<WordPair> pairs);

class WordPairs {
public:
    // Maps the file at path and keeps it if it is whole and was made for
    // `list`. A file made for another list is not used, and is not told of;
    // a missing or damaged one is told to note. False when not kept.
    bool Load(const std::string &path, const WordList &list, RankingNote note);

    // The same from bytes in memory, for tests; why is set when damaged.
    bool FromBytes(const std::string &bytes, const WordList &list, std::string *why);

    bool Loaded() const { return starts_ != nullptr; }

    // The pair's score, or PAIR_NONE when the file has no such pair.
    int PairScore(uint32_t firstLine, uint32_t secondLine) const;

    // What a pair of this first word that the file does not hold scores,
    // or PAIR_NONE when the model does not know the word.
    int Backoff(uint32_t firstLine) const;

private:
    bool Take(const WordList &list, std::string *why, bool *otherList);

    WordList file_;
    const unsigned char *starts_ = nullptr, *backoffs_ = nullptr, *seconds_ = nullptr,
                        *scores_ = nullptr;
    uint32_t lines_ = 0, pairs_ = 0;
};

#endif
