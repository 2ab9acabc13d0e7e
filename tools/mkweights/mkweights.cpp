// unmuddle-mkweights: the build's step from the committed weights (a text
// file, "word<TAB>cost" a line, in the word list's order) to the file the
// searches map (words.weights), which holds one cost for each line of the
// list and the list's checksum, so that it is used with no other list.
//
//   unmuddle-mkweights LIST WEIGHTS OUT
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "search/ranking.h"
#include "search/word_list.h"
#include "tools/data_step.h"

#define TOOL "unmuddle-mkweights"

static int Fail(const std::string &message)
{
    return FailStep(TOOL, message);
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "Usage: " TOOL " LIST WEIGHTS OUT\n");
        return 2;
    }
    WordList list, weights;
    if (!ReadStepInputs(TOOL, argv, &list, &weights))
        return 1;
    std::vector<ListWord> words = ListWords(list);

    // The weights, line by line, word for word the same.
    std::vector<uint16_t> costs(words.empty() ? 0 : words.back().line + 1, 0);
    const char *p = weights.text, *end = weights.text + weights.size;
    size_t k = 0;
    for (long number = 1; p < end; number++) {
        const char *eol = (const char *)memchr(p, '\n', (size_t)(end - p));
        if (eol == nullptr)
            eol = end;
        std::string line(p, (size_t)(eol - p));
        p = eol + 1;
        size_t tab = line.find('\t');
        char *stop = nullptr;
        long cost = tab == std::string::npos ? -1 : strtol(line.c_str() + tab + 1, &stop, 10);
        if (cost < 1 || cost > 255 || *stop != '\0')
            return Fail(std::string(argv[2]) + ":" + std::to_string(number) +
                        ": not \"word<TAB>cost\" with a cost of 1 to 255");
        if (k >= words.size() || line.compare(0, tab, words[k].text) != 0)
            return Fail(std::string(argv[2]) + ":" + std::to_string(number) + ": " +
                        line.substr(0, tab) + " is not word " + std::to_string(k + 1) + " of " +
                        argv[1]);
        costs[words[k++].line] = (uint16_t)cost;
    }
    if (k != words.size())
        return Fail(std::string(argv[2]) + " ends before the word " + words[k].text);

    std::string out = WeightsFile(list.text, list.size, costs);
    return WriteStepOutput(TOOL, argv[3], out);
}
