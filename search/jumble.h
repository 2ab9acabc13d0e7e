// A newspaper jumble solved whole: the scrambled words are solved on the
// word list of every length, all in one pass; the letters in their circled
// boxes, for each choice of answers, make the final answer, searched to the
// pattern and ranked; the final answers of every choice are ranked together.
#ifndef UNMUDDLE_SEARCH_JUMBLE_H
#define UNMUDDLE_SEARCH_JUMBLE_H

#include <stddef.h>
#include <stdint.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "search/ranking.h"
#include "search/word_list.h"

#define JUMBLE_MOST_CHOICES 4096  // sets of answers tried; more is a jumble of another kind

// One scrambled word: its letters 'A'..'Z' (upper case), and its boxes, one
// a letter, 'O' for a circled one and '.' for a plain one.
struct JumbleWord {
    std::string letters;
    std::string mask;
};

struct JumbleAnswer {
    std::string text;  // upper-cased
    uint32_t cost;     // as Ranking's costs: lower is likelier
};

struct JumbleOptions {
    std::vector<int> pattern;          // the final answer's word lengths
    long limit = 20;                   // the most final answers, at least 1
    const Ranking *ranking = nullptr;  // ranks the words and the finals; must be set
    int threads = 0;                   // as SearchOptions::threads
    // As SearchOptions::stop: once set, the finals found so far are ranked
    // and no further choice is tried.
    const std::atomic<bool> *stop = nullptr;
};

// Where a solve's news goes as it comes, before the finals are ranked.
struct JumbleOutput {
    // Each word's answers (alphabetical), once all are known; returning
    // false ends the solve there.
    std::function<bool(const std::vector<std::vector<JumbleAnswer>> &)> answered;
    // A choice of answers (each word's, by spaces) whose circled letters
    // fit no phrase of the pattern; may be unset.
    std::function<void(const std::string &choice, const std::string &circled)> unfit;
};

enum JumbleOutcome {
    JUMBLE_SOLVED,            // some choice gave final answers
    JUMBLE_NO_FINAL,          // no choice's circled letters fit the pattern
    JUMBLE_NO_ANSWER,         // a word has no answer in the list: no final is looked for
    JUMBLE_STOPPED,           // `answered` returned false
    JUMBLE_TOO_MANY_CHOICES,  // over JUMBLE_MOST_CHOICES sets of answers
    JUMBLE_TOO_MANY_LETTERS,  // over SEARCH_MAX_LETTERS circled, more than a search takes
};

struct JumbleFinal {
    std::string text;    // its words upper-cased, by spaces
    std::string choice;  // the words' answers it was made from, by spaces
    uint32_t cost;       // with the choice's own words' costs; SEARCH_NOT_KNOWN as a phrase's
    // For each word, every answer of it (an index into JumbleResult::answers)
    // that some choice circling these same letters, in any order, uses: the
    // one in `choice` first, then in the order of the choices.
    std::vector<std::vector<size_t>> alike;
};

struct JumbleResult {
    JumbleOutcome outcome = JUMBLE_SOLVED;
    bool stopped = false;  // options.stop cut the finals short: they are those found so far
    std::vector<std::vector<JumbleAnswer>> answers;  // each word's, alphabetical
    // Best first, at most options.limit: a known phrase before the rest,
    // then by cost, ties by choice (the first word's answer changing
    // slowest) and then as the search found them.
    std::vector<JumbleFinal> finals;
};

// Solves the words on list, then the final answer of their circled
// letters for every choice of answers (a choice whose circled letters are
// an earlier one's, in any order, is not searched again).
JumbleResult SolveJumble(const WordList &list, const std::vector<JumbleWord> &words,
                         const JumbleOptions &options, const JumbleOutput &output);

#endif
