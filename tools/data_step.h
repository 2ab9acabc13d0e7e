// What the build's data steps share (unmuddle-mkweights, unmuddle-mkpairs):
// each reads the bundled list and a committed text keyed to its words, and
// writes one file that the searches map, tied to that list.
#ifndef UNMUDDLE_TOOLS_DATA_STEP_H
#define UNMUDDLE_TOOLS_DATA_STEP_H

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "search/word_list.h"

// Says what went wrong, after the tool's name; returns the status 1.
inline int FailStep(const char *tool, const std::string &message)
{
    fprintf(stderr, "%s: %s\n", tool, message.c_str());
    return 1;
}

// Reads LIST and the step's source (argv[1] and argv[2]); on a failure
// says which could not be read, and returns false.
inline bool ReadStepInputs(const char *tool, char **argv, WordList *list, WordList *source)
{
    std::string error;
    for (int k = 1; k <= 2; k++) {
        if (!LoadWordList(argv[k], k == 1 ? list : source, &error)) {
            FailStep(tool, std::string("cannot read ") + argv[k] + ": " + error);
            return false;
        }
    }
    return true;
}

// The list's words, in its order, each with its line as the searches
// number them.
struct ListWord {
    std::string text;
    uint32_t line;
};

inline std::vector<ListWord> ListWords(const WordList &list)
{
    bool lengthOk[WORD_LENGTH_CAP + 1];
    for (bool &ok : lengthOk)
        ok = true;
    std::vector<ListWord> words;
    ScanWords(list, lengthOk, [&](const WordChunk &chunk) {
        for (int k = 0; k < chunk.count; k++)
            words.push_back(
                ListWord{std::string(list.text + chunk.start[k], chunk.length[k]), chunk.line[k]});
    });
    return words;
}

// Writes bytes to path through a temporary beside it, so that a build
// stopped halfway leaves no half file under the name; returns the status.
inline int WriteStepOutput(const char *tool, const char *path, const std::string &bytes)
{
    std::string temporary = std::string(path) + ".tmp";
    FILE *file = fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return FailStep(tool, "cannot write " + temporary + ": " + strerror(errno));
    bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written &= fclose(file) == 0;
#ifdef _WIN32
    remove(path);  // Windows' rename does not replace a file
#endif
    if (!written || rename(temporary.c_str(), path) != 0) {
        remove(temporary.c_str());
        return FailStep(tool, std::string("cannot write ") + path);
    }
    return 0;
}

#endif
