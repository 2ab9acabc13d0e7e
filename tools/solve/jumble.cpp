// unmuddle-solve --jumble: a newspaper jumble in one call. The scrambled
// words are solved on the word list of every length, all in one pass; the
// letters in their circled boxes, for each choice of answers, make the final
// answer, searched to the pattern and ranked; the final answers of every
// choice are ranked together.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "search/word_index.h"
#include "tools/solve/searches.h"

// The product of the answer counts is checked against this after each word in RunJumble, so it
// bounds both the size of names and the number of phrase searches in one run.
#define MOST_CHOICES 4096  // sets of answers tried; more is a jumble of another kind
#define DEFAULT_FINALS 20  // final answers printed without --limit

namespace {

// One WORD:MASK argument and what the list gave for it. ParseItem makes word and mask equally
// long, and SolveAll takes only answers of that length, so mask[i] is valid for each letter of
// each answer. The answers are in alphabetical order only once RunJumble has sorted them.
struct Item {
    std::string word;  // upper-cased
    std::string mask;  // 'O' circled, '.' plain
    struct Answer {
        std::string text;
        uint32_t cost;
    };
    std::vector<Answer> answers;  // alphabetical
};

struct Final {
    uint32_t cost;
    // choice is an index into RunJumble's names; order is the place in the shared vector on
    // arrival, which settles ties when the finals are sorted.
    size_t choice, order;
    std::string text;
};

// The context of one SearchPhrase call: the vector is shared by all choices, while choice and
// extra belong to the one being searched.
struct Collected {
    std::vector<Final> *finals = nullptr;
    size_t choice = 0;
    uint32_t extra = 0;  // the choice's own words' costs
};

// Called for each ranked phrase. The flag bit is taken off before the words' costs are added, the
// sum is capped, and the flag is put back, so adding extra cannot turn a known phrase into an
// unknown one. Returning true lets the search go on.
bool TakeFinal(void *context, const char *text, size_t length, uint32_t cost)
{
    Collected *into = static_cast<Collected *>(context);
    // A known phrase stays above the rest whatever its choice cost.
    uint32_t known = cost & SEARCH_NOT_KNOWN;
    uint32_t total = (cost & ~SEARCH_NOT_KNOWN) + into->extra;
    into->finals->push_back(Final{known | std::min<uint32_t>(total, ~SEARCH_NOT_KNOWN),
                                  into->choice, into->finals->size(), std::string(text, length)});
    return true;
}

// Drops the line, since the finals arrive with their costs through TakeFinal instead.
bool TakePlain(void *, const char *, size_t)
{
    return true;
}

// Returns the exit status 2, so a caller can report and leave in one statement.
int UsageError(const std::string &message)
{
    fprintf(stderr, TOOL ": %s\n", message.c_str());
    fprintf(stderr, "Try '" TOOL " --help' for more information.\n");
    return 2;
}

// Reads WORD:MASK; on a fault returns false with the message.
bool ParseItem(const char *text, Item *item, std::string *error)
{
    // The split is at the first colon; a second one would land in the mask and be refused there as
    // a character other than 'O' or '.'.
    const char *colon = strchr(text, ':');
    if (colon == nullptr) {
        *error = std::string("--jumble takes WORD:MASK, such as brafic:OO...O, not ") + text;
        return false;
    }
    item->word.assign(text, (size_t)(colon - text));
    item->mask = colon + 1;
    if (item->word.empty()) {
        *error = std::string("--jumble: no word before the mask in ") + text;
        return false;
    }
    for (char &ch : item->word) {
        // Setting bit 0x20 folds upper case onto lower, and the unsigned cast turns anything below
        // 'a' into a huge number, so one comparison covers both ends: 'B' gives 1 and passes, '@'
        // gives -1, wraps and fails.
        if ((unsigned)((ch | 0x20) - 'a') >= 26) {
            *error = "--jumble: " + item->word + " holds something other than letters";
            return false;
        }
        // Clearing the bit upper-cases only letters, so this must stay after the check.
        ch = (char)(ch & ~0x20);
    }
    for (char &ch : item->mask) {
        if (ch == 'o')
            ch = 'O';
        if (ch != 'O' && ch != '.') {
            *error = "--jumble: the mask of " + item->word +
                     " holds 'O' for a circled box and '.' for a plain one only";
            return false;
        }
    }
    if (item->mask.size() != item->word.size()) {
        *error = "--jumble: the mask of " + item->word + " has " +
                 std::to_string(item->mask.size()) + " boxes, but the word has " +
                 std::to_string(item->word.size()) + " letters";
        return false;
    }
    return true;
}

// Each scrambled word's answers, in one pass over the list: every word of
// the list made of exactly an item's letters, with its cost.
void SolveAll(const WordList &list, const Ranking &ranking, std::vector<Item> *items)
{
    // A word of WORD_LENGTH_CAP letters or more marks no length here; it gets no hits and is
    // reported later as having no answer.
    bool lengthOk[WORD_LENGTH_CAP + 1] = {};
    std::vector<std::array<uint8_t, 26>> wanted(items->size());
    for (size_t k = 0; k < items->size(); k++) {
        const std::string &word = (*items)[k].word;
        wanted[k].fill(0);
        for (char ch : word)
            wanted[k][ch - 'A']++;
        if (word.size() < WORD_LENGTH_CAP)
            lengthOk[word.size()] = true;
    }
    struct Hit {
        size_t item;
        std::string text;
        uint32_t line;
        double frequency;
    };
    std::vector<Hit> hits;
    // The union of all items' letters is only a coarse filter for the single scan. A word that
    // mixes letters of two items can pass it, so the exact counts are compared below.
    uint32_t allowed = 0;
    for (const Item &item : *items) {
        for (char ch : item.word)
            allowed |= LetterBit((unsigned char)ch);
    }
    WordCounts counts = ScanWordsWithin(list, allowed, 0, lengthOk, [&](const WordChunk &chunk) {
        for (int m = 0; m < chunk.count; m++) {
            const char *text = list.text + chunk.start[m];
            size_t n = chunk.length[m];
            std::array<uint8_t, 26> letters;
            letters.fill(0);
            for (size_t i = 0; i < n; i++)
                letters[(text[i] | 0x20) - 'a']++;
            // There is no break after a match: two items may be made of the same letters, and each
            // needs its own hit.
            for (size_t k = 0; k < items->size(); k++) {
                if ((*items)[k].word.size() != n || letters != wanted[k])
                    continue;
                std::string upper(text, n);
                for (char &ch : upper)
                    ch = (char)(ch & ~0x20);
                hits.push_back(Hit{k, upper, chunk.line[m], chunk.frequency[m]});
            }
        }
    });
    std::vector<const char *> texts;
    std::vector<uint8_t> lengths;
    std::vector<uint32_t> lines;
    std::vector<double> frequencies;
    for (const Hit &hit : hits) {
        // These pointers lead into the strings held by hits, so hits must not grow or be reordered
        // until Costs has returned.
        texts.push_back(hit.text.c_str());
        lengths.push_back((uint8_t)hit.text.size());
        lines.push_back(hit.line);
        frequencies.push_back(hit.frequency);
    }
    std::vector<uint16_t> costs(hits.size());
    // Costing waits until the scan is over because it needs the counts the scan returns. costs[h]
    // belongs to hits[h].
    ranking.Costs(list, counts, hits.size(), texts.data(), lengths.data(), lines.data(),
                  frequencies.data(), costs.data());
    for (size_t h = 0; h < hits.size(); h++) {
        std::vector<Item::Answer> &answers = (*items)[hits[h].item].answers;
        bool seen = false;  // a list may hold a word twice, in two cases
        for (Item::Answer &answer : answers) {
            if (answer.text == hits[h].text) {
                // The cheaper of the two spellings' costs is kept, and the answer is listed once;
                // a second copy would double the choices.
                answer.cost = std::min<uint32_t>(answer.cost, costs[h]);
                seen = true;
            }
        }
        if (!seen)
            answers.push_back(Item::Answer{hits[h].text, costs[h]});
    }
}

bool Write(const std::string &text)
{
    // A full count means only that stdio took the text; RunJumble's last fflush shows whether it
    // got out.
    return fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

}  // namespace

// Returns 0 when at least one choice gave a final answer, 2 for faulty arguments, and 1 for other
// failures. Arguments are checked before the list is opened, so a typing mistake costs no reading.
int RunJumble(const SearchRequest &request, int count, char **items)
{
    std::vector<Item> words((size_t)count);
    std::string error;
    int circled = 0;
    for (int k = 0; k < count; k++) {
        if (!ParseItem(items[k], &words[k], &error))
            return UsageError(error);
        circled += (int)std::count(words[k].mask.begin(), words[k].mask.end(), 'O');
    }
    const std::vector<int> &pattern = request.options.pattern;
    int boxes = 0;
    for (int length : pattern)
        boxes += length;
    if (circled != boxes)
        return UsageError("--jumble: the masks circle " + std::to_string(circled) +
                          " letters, but the pattern has " + std::to_string(boxes));

    WordList list;
    // OpenSearchList has already printed its own message.
    if (!OpenSearchList(request, &list))
        return 1;
    Ranking ranking;
    LoadRanking(request.argv0, &ranking);

    int status = 0;
    std::string out;
    bool several = false;
    SolveAll(list, ranking, &words);
    for (size_t k = 0; k < words.size(); k++) {
        Item &item = words[k];
        std::sort(item.answers.begin(), item.answers.end(),
                  [](const Item::Answer &a, const Item::Answer &b) { return a.text < b.text; });
        out += item.word + ":";
        for (const Item::Answer &answer : item.answers)
            out += " " + answer.text;
        out += "\n";
        several |= item.answers.size() > 1;
        if (item.answers.empty()) {
            fflush(stdout);
            fprintf(stderr, TOOL ": word %zu, %s, has no answer in the word list\n", k + 1,
                    item.word.c_str());
            status = 1;
        }
    }
    out += "\n";
    if (!Write(out)) {
        fprintf(stderr, TOOL ": cannot write the answers\n");
        return 1;
    }
    // Past this point every word has at least one answer, so choices starts from a product of at
    // least 1.
    if (status != 0)
        return status;

    size_t choices = 1;
    for (const Item &item : words) {
        choices *= item.answers.size();
        if (choices > MOST_CHOICES) {
            fprintf(stderr, TOOL ": the words have more than %d sets of answers to try\n",
                    MOST_CHOICES);
            return 1;
        }
    }

    // Every choice of answers, the first word's changing slowest.
    long limit = request.limit > 0 ? request.limit : DEFAULT_FINALS;
    std::vector<Final> finals;
    std::vector<std::string> names(choices);
    std::map<std::string, size_t> searched;  // circled letters, sorted: the choice that took them
    size_t fitting = 0;
    for (size_t choice = 0; choice < choices; choice++) {
        std::string circles, name;
        uint32_t extra = 0;
        size_t rest = choice;
        std::vector<size_t> pick(words.size());
        // Reads choice as a number with one digit per word, the last word's digit lowest. With 2
        // and 3 answers there are 6 choices; choice 4 gives 4 % 3 = 1 for the second word, then 4
        // / 3 = 1 and 1 % 2 = 1 for the first.
        for (size_t k = words.size(); k-- > 0;) {
            pick[k] = rest % words[k].answers.size();
            rest /= words[k].answers.size();
        }
        for (size_t k = 0; k < words.size(); k++) {
            const Item::Answer &answer = words[k].answers[pick[k]];
            // For FABRIC under OO...O this adds F, A and C.
            for (size_t i = 0; i < answer.text.size(); i++) {
                if (words[k].mask[i] == 'O')
                    circles.push_back(answer.text[i]);
            }
            name += (k ? " " : "") + answer.text;
            extra += answer.cost;
        }
        names[choice] = name;
        std::string key = circles;
        // Sorting makes the key independent of box order: FAC and CAF both become ACF. The finals
        // keep the name and word costs of the first choice with those letters.
        std::sort(key.begin(), key.end());
        if (searched.count(key) != 0)
            continue;  // the same letters as an earlier choice: the same answers
        searched[key] = choice;

        SearchLetters letters;
        unsigned char bad;
        ParseLetters(circles.c_str(), &letters, &bad);
        SearchOptions options = request.options;
        options.ranking = &ranking;
        // Each choice may need the full limit, because all the best finals can come from a single
        // choice; the merged list is cut afterwards.
        options.limit = limit;
        Collected into;
        into.finals = &finals;
        into.choice = choice;
        into.extra = extra;
        SearchOutput output = {TakePlain, nullptr, &into};
        output.ranked = TakeFinal;
        size_t before = finals.size();
        SearchPhrase(list, letters, options, output);
        // A choice that fits nothing gets only a note; the status becomes 1 when no choice fits.
        if (finals.size() > before) {
            fitting++;
        } else {
            fprintf(stderr, TOOL ": the circled letters of %s (%s) fit no phrase of the pattern\n",
                    name.c_str(), circles.c_str());
        }
    }
    if (fitting == 0)
        status = 1;

    // Lowest cost comes first. std::sort does not keep equal elements in place, so choice and then
    // order make the output repeatable.
    std::sort(finals.begin(), finals.end(), [](const Final &a, const Final &b) {
        if (a.cost != b.cost)
            return a.cost < b.cost;
        return a.choice != b.choice ? a.choice < b.choice : a.order < b.order;
    });
    if (finals.size() > (size_t)limit)
        finals.resize((size_t)limit);
    out.clear();
    for (const Final &final : finals) {
        out += final.text;
        // The words behind a final are named only when some word had more than one answer;
        // otherwise there is a single choice and nothing to tell apart.
        if (several)
            out += " (" + names[final.choice] + ")";
        out += "\n";
    }
    // The flush brings out a write error that buffering would hide until after the status was
    // returned.
    if (!Write(out) || fflush(stdout) != 0) {
        fprintf(stderr, TOOL ": cannot write the answers\n");
        return 1;
    }
    return status;
}
