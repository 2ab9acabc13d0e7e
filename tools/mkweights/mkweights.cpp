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

#define TOOL "unmuddle-mkweights"

static int Fail(const std::string &message)
{
    fprintf(stderr, TOOL ": %s\n", message.c_str());
    return 1;
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "Usage: " TOOL " LIST WEIGHTS OUT\n");
        return 2;
    }
    WordList list, weights;
    std::string error;
    if (!LoadWordList(argv[1], &list, &error))
        return Fail(std::string("cannot read ") + argv[1] + ": " + error);
    if (!LoadWordList(argv[2], &weights, &error))
        return Fail(std::string("cannot read ") + argv[2] + ": " + error);

    // The list's words with their lines.
    bool lengthOk[WORD_LENGTH_CAP + 1];
    for (bool &ok : lengthOk)
        ok = true;
    std::vector<std::string> words;
    std::vector<uint32_t> lines;
    ScanWords(list, lengthOk, [&](const WordChunk &chunk) {
        for (int k = 0; k < chunk.count; k++) {
            words.emplace_back(list.text + chunk.start[k], chunk.length[k]);
            lines.push_back(chunk.line[k]);
        }
    });

    // The weights, line by line, word for word the same.
    std::vector<uint16_t> costs(lines.empty() ? 0 : lines.back() + 1, 0);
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
        if (k >= words.size() || line.compare(0, tab, words[k]) != 0)
            return Fail(std::string(argv[2]) + ":" + std::to_string(number) + ": " +
                        line.substr(0, tab) + " is not word " + std::to_string(k + 1) + " of " +
                        argv[1]);
        costs[lines[k++]] = (uint16_t)cost;
    }
    if (k != words.size())
        return Fail(std::string(argv[2]) + " ends before the word " + words[k]);

    std::string out = WeightsFile(list.text, list.size, costs);
    std::string temporary = std::string(argv[3]) + ".tmp";
    FILE *file = fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return Fail("cannot write " + temporary + ": " + strerror(errno));
    bool written = fwrite(out.data(), 1, out.size(), file) == out.size();
    written &= fclose(file) == 0;
#ifdef _WIN32
    remove(argv[3]);  // Windows' rename does not replace a file
#endif
    if (!written || rename(temporary.c_str(), argv[3]) != 0) {
        remove(temporary.c_str());
        return Fail(std::string("cannot write ") + argv[3]);
    }
    return 0;
}
