// unmuddle-mkpairs: the build's step from the committed word pairs (a text
// file, "word backoff next score next score ..." a line, made by
// data/extract-words.sh) to the file the searches map (words.pairs), which
// holds them by the list's line numbers and the list's checksum, so that it
// is used with no other list.
//
//   unmuddle-mkpairs LIST PAIRS OUT
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "search/word_list.h"
#include "search/word_pairs.h"
#include "tools/data_step.h"

#define TOOL "unmuddle-mkpairs"

static int Fail(const std::string &message)
{
    return FailStep(TOOL, message);
}

static bool Number(const std::string &text, long *out)
{
    char *stop = nullptr;
    errno = 0;
    *out = strtol(text.c_str(), &stop, 10);
    return !text.empty() && *stop == '\0' && errno == 0 && *out > -100000 && *out < 100000;
}

int main(int argc, char **argv)
{
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        printf("Usage: " TOOL " LIST PAIRS OUT\n"
               "Compiles PAIRS (lines \"word backoff next score ...\", scores in eighths\n"
               "of a bit) into OUT, a word pairs file for the word list LIST.\n");
        return 0;
    }
    if (argc != 4) {
        fprintf(stderr, "Usage: " TOOL " LIST PAIRS OUT\n");
        return 2;
    }
    WordList list, source;
    if (!ReadStepInputs(TOOL, argv, &list, &source))
        return 1;

    // The list's words by line, as the searches number them.
    std::unordered_map<std::string, uint32_t> lineOf;
    uint32_t lines = 0;
    for (const ListWord &word : ListWords(list)) {
        lineOf.emplace(word.text, word.line);
        lines = word.line + 1;
    }
    if (lines > 65536)
        return Fail(std::string(argv[1]) + " has more lines than a pairs file can number");

    std::vector<int> backoff(lines, PAIR_NONE);
    std::vector<WordPair> pairs;
    const char *p = source.text, *end = source.text + source.size;
    for (long number = 1; p < end; number++) {
        const char *eol = (const char *)memchr(p, '\n', (size_t)(end - p));
        if (eol == nullptr)
            eol = end;
        std::istringstream fields(std::string(p, (size_t)(eol - p)));
        p = eol + 1;
        std::string where = std::string(argv[2]) + ":" + std::to_string(number) + ": ";
        std::string word, value;
        long score;
        if (!(fields >> word >> value) || !Number(value, &score))
            return Fail(where + "not \"word backoff next score ...\"");
        auto first = lineOf.find(word);
        if (first == lineOf.end())
            return Fail(where + word + " is not a word of " + argv[1]);
        if (backoff[first->second] != PAIR_NONE)
            return Fail(where + word + " has a line already");
        backoff[first->second] = (int)score;
        std::string next;
        while (fields >> next) {
            if (!(fields >> value) || !Number(value, &score))
                return Fail(where + "the pair " + word + " " + next + " has no score");
            auto second = lineOf.find(next);
            if (second == lineOf.end())
                return Fail(where + next + " is not a word of " + argv[1]);
            pairs.push_back(WordPair{first->second, second->second, (int)score});
        }
    }
    std::string out = PairsFile(list.text, list.size, backoff, pairs);
    // The same pair twice would break the binary search: refuse it.
    WordPairs check;
    std::string error;
    if (!check.FromBytes(out, list, &error))
        return Fail(std::string(argv[2]) + " holds a pair twice (" + error + ")");

    return WriteStepOutput(TOOL, argv[3], out);
}
