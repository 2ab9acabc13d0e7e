#include "search/line_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/search.h"

namespace {

using namespace search;

TEST(LineOrder, TellsWhatAWordDoesInAPhrase)
{
    struct Case {
        const char *word;
        uint8_t kind;
    };
    const Case cases[] = {
        {"THE", WORD_ARTICLE},    {"A", WORD_ARTICLE},         {"THOSE", WORD_ARTICLE},
        {"OF", WORD_PREPOSITION}, {"ABOUT", WORD_PREPOSITION}, {"AND", WORD_CONJUNCTION},
        {"THEM", WORD_CONTENT},   {"AB", WORD_CONTENT},        {"OFTEN", WORD_CONTENT},
        {"ABOUTS", WORD_CONTENT},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KindOf(c.word, strlen(c.word)), c.kind) << c.word;
}

// Arranges the line of `words` (as the walk gives them) to `pattern`.
std::string Arranged(const char *letters, const std::vector<std::string> &words,
                     const std::vector<int> &pattern)
{
    WordList list;
    WordListFromText("and\ncat\ndog\nthe\n", &list);
    SearchLetters given;
    unsigned char bad;
    EXPECT_EQ(ParseLetters(letters, &given, &bad), LETTERS_OK);
    bool lengthOk[WORD_LENGTH_CAP + 1] = {};
    lengthOk[3] = true;
    Candidates c;
    FilterCandidates(list, CountsOf(given), 0, lengthOk, &c);
    c.kind.resize(c.Count());
    for (uint32_t i = 0; i < c.Count(); i++)
        c.kind[i] = KindOf(c.Text(i), c.length[i]);
    PhraseQuery query;  // no ranking: no known phrases
    query.given = CountsOf(given);
    KnownPhrases known(c, query);
    uint32_t line[8];
    for (size_t k = 0; k < words.size(); k++)
        line[k] = (uint32_t)FindCandidate(c, words[k]);
    int n = ArrangeLine(c, pattern, &known, line, (int)words.size(), SEARCH_NOT_KNOWN);
    char text[LINE_SIZE + TEXT_PADDING];
    return std::string(text, RenderLine(c, line, n, query.given, 0, text));
}

TEST(LineOrder, WordsOfOneLengthTakeTheOrderThatReadsBest)
{
    EXPECT_EQ(Arranged("catthe", {"CAT", "THE"}, {3, 3}), "THE CAT");
    EXPECT_EQ(Arranged("anddogcat", {"AND", "CAT", "DOG"}, {3, 3, 3}), "CAT AND DOG");
    // Without a pattern the line stays alphabetical, as it is found.
    EXPECT_EQ(Arranged("catthe", {"CAT", "THE"}, {}), "CAT THE");
}

}  // namespace
