// The jumble: the words solved in one pass over the list, then one ranked
// phrase search for each distinct set of circled letters.
#include "search/jumble.h"

#include <algorithm>
#include <array>
#include <map>

#include "search/search.h"
#include "search/word_index.h"

namespace {

using LetterCounts = std::array<uint8_t, SEARCH_ALPHABET>;

// A word of the list that is an anagram of a scrambled word.
struct Hit {
    size_t word;
    std::string text;  // upper-cased
    uint32_t line;
    double frequency;
};

LetterCounts CountLetters(const char *text, size_t n)
{
    LetterCounts letters;
    letters.fill(0);
    for (size_t i = 0; i < n; i++)
        letters[(text[i] | 0x20) - 'a']++;
    return letters;
}

// Every word of the list made of exactly some scrambled word's letters,
// in one pass over it.
std::vector<Hit> FindHits(const WordList &list, const std::vector<JumbleWord> &words,
                          WordCounts *counts)
{
    bool lengthOk[WORD_LENGTH_CAP + 1] = {};
    std::vector<LetterCounts> wanted;
    uint32_t allowed = 0;
    for (const JumbleWord &word : words) {
        wanted.push_back(CountLetters(word.letters.data(), word.letters.size()));
        if (word.letters.size() < WORD_LENGTH_CAP)
            lengthOk[word.letters.size()] = true;
        for (char ch : word.letters)
            allowed |= LetterBit((unsigned char)ch);
    }
    std::vector<Hit> hits;
    *counts = ScanWordsWithin(list, allowed, 0, lengthOk, [&](const WordChunk &chunk) {
        for (int m = 0; m < chunk.count; m++) {
            const char *text = list.text + chunk.start[m];
            size_t n = chunk.length[m];
            LetterCounts letters = CountLetters(text, n);
            for (size_t k = 0; k < words.size(); k++) {
                if (words[k].letters.size() != n || letters != wanted[k])
                    continue;
                std::string upper(text, n);
                for (char &ch : upper)
                    ch = (char)(ch & ~0x20);
                hits.push_back(Hit{k, upper, chunk.line[m], chunk.frequency[m]});
            }
        }
    });
    return hits;
}

// Ranks the hits and gives each word its answers, alphabetical; a word
// the list holds twice (in two cases) is one answer, at its lower cost.
std::vector<std::vector<JumbleAnswer>> RankAnswers(const WordList &list, const Ranking &ranking,
                                                   const WordCounts &counts,
                                                   const std::vector<Hit> &hits, size_t words)
{
    std::vector<const char *> texts;
    std::vector<uint8_t> lengths;
    std::vector<uint32_t> lines;
    std::vector<double> frequencies;
    for (const Hit &hit : hits) {
        texts.push_back(hit.text.c_str());
        lengths.push_back((uint8_t)hit.text.size());
        lines.push_back(hit.line);
        frequencies.push_back(hit.frequency);
    }
    std::vector<uint16_t> costs(hits.size());
    ranking.Costs(list, counts, hits.size(), texts.data(), lengths.data(), lines.data(),
                  frequencies.data(), costs.data());
    std::vector<std::vector<JumbleAnswer>> answers(words);
    for (size_t h = 0; h < hits.size(); h++) {
        std::vector<JumbleAnswer> &mine = answers[hits[h].word];
        bool seen = false;
        for (JumbleAnswer &answer : mine) {
            if (answer.text == hits[h].text) {
                answer.cost = std::min<uint32_t>(answer.cost, costs[h]);
                seen = true;
            }
        }
        if (!seen)
            mine.push_back(JumbleAnswer{hits[h].text, costs[h]});
    }
    for (std::vector<JumbleAnswer> &mine : answers) {
        std::sort(mine.begin(), mine.end(),
                  [](const JumbleAnswer &a, const JumbleAnswer &b) { return a.text < b.text; });
    }
    return answers;
}

// One choice of answers: what its circled letters spell, and what it costs.
struct Choice {
    std::string name;          // the answers, by spaces
    std::string circled;       // in the order of the words and their boxes
    uint32_t cost = 0;         // the answers' costs added up
    std::vector<size_t> pick;  // each word's answer
    size_t alike = 0;          // the first choice that circles the same letters
};

// Choice number `number`, the first word's answer changing slowest.
Choice MakeChoice(const std::vector<JumbleWord> &words,
                  const std::vector<std::vector<JumbleAnswer>> &answers, size_t number)
{
    Choice choice;
    choice.pick.resize(words.size());
    for (size_t k = words.size(); k-- > 0;) {
        choice.pick[k] = number % answers[k].size();
        number /= answers[k].size();
    }
    for (size_t k = 0; k < words.size(); k++) {
        const JumbleAnswer &answer = answers[k][choice.pick[k]];
        for (size_t i = 0; i < answer.text.size(); i++) {
            if (words[k].mask[i] == 'O')
                choice.circled.push_back(answer.text[i]);
        }
        choice.name += (k ? " " : "") + answer.text;
        choice.cost += answer.cost;
    }
    return choice;
}

// A final answer as found, before the finals of every choice are ranked.
struct Found {
    uint32_t cost;
    size_t choice, order;
    std::string text;
};

struct Collected {
    std::vector<Found> *finals;
    size_t choice;
    uint32_t extra;  // the choice's own words' costs
};

bool TakeFinal(void *context, const char *text, size_t length, uint32_t cost)
{
    Collected *into = static_cast<Collected *>(context);
    // A known phrase stays above the rest whatever its choice cost.
    uint32_t known = cost & SEARCH_NOT_KNOWN;
    uint32_t total = (cost & ~SEARCH_NOT_KNOWN) + into->extra;
    into->finals->push_back(Found{known | std::min<uint32_t>(total, ~SEARCH_NOT_KNOWN),
                                  into->choice, into->finals->size(), std::string(text, length)});
    return true;
}

bool TakePlain(void *, const char *, size_t)
{
    return true;
}

// Searches the final answers of one choice into *finals; false when none fit.
bool SearchFinals(const WordList &list, const JumbleOptions &options, const Choice &choice,
                  size_t number, std::vector<Found> *finals)
{
    SearchLetters letters;
    unsigned char bad;
    ParseLetters(choice.circled.c_str(), &letters, &bad);
    SearchOptions search;
    search.pattern = options.pattern;
    search.threads = options.threads;
    search.stop = options.stop;
    search.ranking = options.ranking;
    search.limit = options.limit;
    Collected into = {finals, number, choice.cost};
    SearchOutput output = {TakePlain, nullptr, &into};
    output.ranked = TakeFinal;
    size_t before = finals->size();
    SearchPhrase(list, letters, search, output);
    return finals->size() > before;
}

// For each word, the answers used by the choices that circle the letters
// of choice `first`, in the order of the choices.
std::vector<std::vector<size_t>> AlikeAnswers(const std::vector<Choice> &choices, size_t first)
{
    std::vector<std::vector<size_t>> alike(choices[first].pick.size());
    for (const Choice &choice : choices) {
        if (choice.alike != first)
            continue;
        for (size_t k = 0; k < alike.size(); k++) {
            if (std::find(alike[k].begin(), alike[k].end(), choice.pick[k]) == alike[k].end())
                alike[k].push_back(choice.pick[k]);
        }
    }
    return alike;
}

// The finals of every choice, ranked together, at most `limit`.
std::vector<JumbleFinal> RankFinals(std::vector<Found> found, const std::vector<Choice> &choices,
                                    long limit)
{
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        if (a.cost != b.cost)
            return a.cost < b.cost;
        return a.choice != b.choice ? a.choice < b.choice : a.order < b.order;
    });
    if (found.size() > (size_t)limit)
        found.resize((size_t)limit);
    std::vector<JumbleFinal> finals;
    std::vector<std::vector<std::vector<size_t>>> alike(choices.size());  // made once a choice
    for (Found &f : found) {
        if (alike[f.choice].empty())
            alike[f.choice] = AlikeAnswers(choices, f.choice);
        finals.push_back(
            JumbleFinal{std::move(f.text), choices[f.choice].name, f.cost, alike[f.choice]});
    }
    return finals;
}

size_t CountChoices(const std::vector<std::vector<JumbleAnswer>> &answers)
{
    size_t choices = 1;
    for (const std::vector<JumbleAnswer> &mine : answers) {
        choices *= mine.size();
        if (choices > JUMBLE_MOST_CHOICES)
            return choices;
    }
    return choices;
}

}  // namespace

JumbleResult SolveJumble(const WordList &list, const std::vector<JumbleWord> &words,
                         const JumbleOptions &options, const JumbleOutput &output)
{
    JumbleResult result;
    WordCounts counts;
    std::vector<Hit> hits = FindHits(list, words, &counts);
    result.answers = RankAnswers(list, *options.ranking, counts, hits, words.size());
    if (output.answered && !output.answered(result.answers)) {
        result.outcome = JUMBLE_STOPPED;
        return result;
    }
    for (const std::vector<JumbleAnswer> &mine : result.answers) {
        if (mine.empty()) {
            result.outcome = JUMBLE_NO_ANSWER;
            return result;
        }
    }
    size_t circled = 0;
    for (const JumbleWord &word : words)
        circled += (size_t)std::count(word.mask.begin(), word.mask.end(), 'O');
    if (circled > SEARCH_MAX_LETTERS) {
        result.outcome = JUMBLE_TOO_MANY_LETTERS;
        return result;
    }
    size_t count = CountChoices(result.answers);
    if (count > JUMBLE_MOST_CHOICES) {
        result.outcome = JUMBLE_TOO_MANY_CHOICES;
        return result;
    }
    // Every choice is made first, so that a final names each choice that
    // circles its letters even when a stop cuts the searches short.
    std::vector<Choice> choices;
    std::map<std::string, size_t> searched;  // circled letters, sorted: the choice searched
    for (size_t number = 0; number < count; number++) {
        choices.push_back(MakeChoice(words, result.answers, number));
        std::string key = choices.back().circled;
        std::sort(key.begin(), key.end());
        choices.back().alike = searched.emplace(key, number).first->second;
    }
    std::vector<Found> found;
    bool fitting = false;
    for (size_t number = 0; number < count; number++) {
        if (options.stop != nullptr && options.stop->load(std::memory_order_relaxed)) {
            result.stopped = true;
            break;
        }
        const Choice &choice = choices[number];
        if (choice.alike != number)
            continue;  // the same letters as an earlier choice: the same answers
        bool fits = SearchFinals(list, options, choice, number, &found);
        fitting |= fits;
        // A search cut short may have had more to find: it is not said to fit none.
        if (options.stop != nullptr && options.stop->load(std::memory_order_relaxed)) {
            result.stopped = true;
            break;
        }
        if (!fits && output.unfit)
            output.unfit(choice.name, choice.circled);
    }
    result.finals = RankFinals(std::move(found), choices, options.limit);
    result.outcome = fitting ? JUMBLE_SOLVED : JUMBLE_NO_FINAL;
    return result;
}
