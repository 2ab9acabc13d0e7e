// unmuddle-solve --jumble: a newspaper jumble in one call (search/jumble.h
// solves it): the items read, then each word's answers and the best final
// answers written.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "search/jumble.h"
#include "tools/solve/searches.h"
#include "tools/solve/watch.h"

#define DEFAULT_FINALS 20  // final answers printed without --limit

namespace {

// Returns the exit status 2, so a caller can report and leave in one statement.
int UsageError(const std::string &message)
{
    fprintf(stderr, TOOL ": %s\n", message.c_str());
    fprintf(stderr, "Try '" TOOL " --help' for more information.\n");
    return 2;
}

// Reads WORD:MASK; on a fault returns false with the message.
bool ParseItem(const char *text, JumbleWord *item, std::string *error)
{
    const char *colon = strchr(text, ':');
    if (colon == nullptr) {
        *error = std::string("--jumble takes WORD:MASK, such as brafic:OO...O, not ") + text;
        return false;
    }
    item->letters.assign(text, (size_t)(colon - text));
    item->mask = colon + 1;
    if (item->letters.empty()) {
        *error = std::string("--jumble: no word before the mask in ") + text;
        return false;
    }
    for (char &ch : item->letters) {
        if ((unsigned)((ch | 0x20) - 'a') >= 26) {
            *error = "--jumble: " + item->letters + " holds something other than letters";
            return false;
        }
        ch = (char)(ch & ~0x20);
    }
    for (char &ch : item->mask) {
        if (ch == 'o')
            ch = 'O';
        if (ch != 'O' && ch != '.') {
            *error = "--jumble: the mask of " + item->letters +
                     " holds 'O' for a circled box and '.' for a plain one only";
            return false;
        }
    }
    if (item->mask.size() != item->letters.size()) {
        *error = "--jumble: the mask of " + item->letters + " has " +
                 std::to_string(item->mask.size()) + " boxes, but the word has " +
                 std::to_string(item->letters.size()) + " letters";
        return false;
    }
    return true;
}

// Reads the items into *words and checks that their circles fill the
// pattern; 0 to go on, else the exit status.
int ReadItems(const std::vector<int> &pattern, int count, char **items,
              std::vector<JumbleWord> *words)
{
    std::string error;
    int circled = 0;
    for (int k = 0; k < count; k++) {
        JumbleWord word;
        if (!ParseItem(items[k], &word, &error))
            return UsageError(error);
        circled += (int)std::count(word.mask.begin(), word.mask.end(), 'O');
        words->push_back(word);
    }
    int boxes = 0;
    for (int length : pattern)
        boxes += length;
    if (circled != boxes)
        return UsageError("--jumble: the masks circle " + std::to_string(circled) +
                          " letters, but the pattern has " + std::to_string(boxes));
    // Refused as a query of --phrase is, before the list is read.
    if (circled > SEARCH_MAX_LETTERS) {
        fprintf(stderr, TOOL ": --jumble's circled letters: more than %d letters and blanks\n",
                SEARCH_MAX_LETTERS);
        return 2;
    }
    return 0;
}

bool Write(const std::string &text)
{
    // A full count means only that stdio took the text; RunJumble's last fflush shows whether it
    // got out.
    return fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

// Writes each word's answers, then an empty line; a word with none is
// said. False when they cannot be written.
bool WriteAnswers(const std::vector<JumbleWord> &words,
                  const std::vector<std::vector<JumbleAnswer>> &answers)
{
    std::string out;
    for (size_t k = 0; k < words.size(); k++) {
        out += words[k].letters + ":";
        for (const JumbleAnswer &answer : answers[k])
            out += " " + answer.text;
        out += "\n";
        if (answers[k].empty()) {
            fflush(stdout);
            fprintf(stderr, TOOL ": word %zu, %s, has no answer in the word list\n", k + 1,
                    words[k].letters.c_str());
        }
    }
    out += "\n";
    if (!Write(out)) {
        fprintf(stderr, TOOL ": cannot write the answers\n");
        return false;
    }
    return true;
}

// A word's answers on a final's line: the one it was made from, or each
// that makes the same letters, by slashes.
std::string AlikeText(const JumbleResult &result, const JumbleFinal &final, size_t word)
{
    std::string text;
    for (size_t pick : final.alike[word])
        text += (text.empty() ? "" : "/") + result.answers[word][pick].text;
    return text;
}

// The answers a final line names, in parentheses: on the first line those
// of the words with more than one answer, on the rest those that differ
// from the first line's, so that the one that changed stands out.
std::string ChoiceText(const JumbleResult &result, const JumbleFinal &final)
{
    const JumbleFinal &first = result.finals.front();
    std::string text;
    for (size_t k = 0; k < final.alike.size(); k++) {
        bool named =
            &final == &first ? result.answers[k].size() > 1 : final.alike[k] != first.alike[k];
        if (named)
            text += (text.empty() ? "" : " ") + AlikeText(result, final, k);
    }
    return text.empty() ? "" : " (" + text + ")";
}

// Says that no choice's circled letters fit the pattern: the letters
// themselves when there is one set of them.
void SayUnfit(const std::vector<std::string> &unfit)
{
    fflush(stdout);  // after the words' answers, on a terminal
    if (unfit.size() == 1)
        fprintf(stderr, TOOL ": the circled letters, %s, fit no phrase of the pattern\n",
                unfit[0].c_str());
    else
        fprintf(stderr,
                TOOL ": none of the %zu sets of circled letters fits a phrase of the pattern\n",
                unfit.size());
}

// Writes the final answers, naming the answers they were made from when
// some word has more than one; false when they cannot be written.
bool WriteFinals(const JumbleResult &result)
{
    bool several = false;
    for (const std::vector<JumbleAnswer> &answers : result.answers)
        several |= answers.size() > 1;
    std::string out;
    for (const JumbleFinal &final : result.finals)
        out += final.text + (several ? ChoiceText(result, final) : "") + "\n";
    if (!Write(out) || fflush(stdout) != 0) {
        fprintf(stderr, TOOL ": cannot write the answers\n");
        return false;
    }
    return true;
}

}  // namespace

int RunJumble(const SearchRequest &request, int count, char **items)
{
    std::vector<JumbleWord> words;
    int status = ReadItems(request.options.pattern, count, items, &words);
    if (status != 0)
        return status;
    WordList list;
    if (!OpenSearchList(request, &list))
        return 1;
    Ranking ranking;
    LoadRanking(request.installed, &ranking);

    JumbleOptions options;
    options.pattern = request.options.pattern;
    options.limit = request.limit > 0 ? request.limit : DEFAULT_FINALS;
    options.ranking = &ranking;
    options.threads = request.options.threads;
    // The time limit alone: a jumble shows no progress line.
    SearchWatch watch;
    watch.Start(false, request.timeLimit);
    options.stop = &watch.stop;
    JumbleOutput output;
    output.answered = [&](const std::vector<std::vector<JumbleAnswer>> &answers) {
        return WriteAnswers(words, answers);
    };
    // Kept until the end: a choice that fits nothing matters only when none fits.
    std::vector<std::string> unfit;
    output.unfit = [&](const std::string &, const std::string &circled) {
        unfit.push_back(circled);
    };
    JumbleResult result;
    try {
        result = SolveJumble(list, words, options, output);
    } catch (const std::bad_alloc &) {
        watch.Finish();
        fprintf(stderr, TOOL ": out of memory ranking the jumble's final answers: --limit N "
                             "needs far less\n");
        return 1;
    }
    watch.Finish();
    switch (result.outcome) {
    case JUMBLE_STOPPED:
    case JUMBLE_NO_ANSWER: return 1;
    case JUMBLE_TOO_MANY_CHOICES:
        fprintf(stderr, TOOL ": the words have more than %d sets of answers to try\n",
                JUMBLE_MOST_CHOICES);
        return 1;
    case JUMBLE_TOO_MANY_LETTERS:  // refused by ReadItems
        return 2;
    case JUMBLE_SOLVED:
    case JUMBLE_NO_FINAL: break;
    }
    if (result.stopped) {
        fflush(stdout);  // after the words' answers, on a terminal
        fprintf(stderr,
                TOOL ": the time limit of %g s was reached: the best of the final answers "
                     "found so far are given\n",
                request.timeLimit);
    }
    if (result.outcome == JUMBLE_NO_FINAL && !result.stopped)
        SayUnfit(unfit);
    if (!WriteFinals(result))
        return 1;
    if (result.stopped)
        return 3;
    return result.outcome == JUMBLE_SOLVED ? 0 : 1;
}
