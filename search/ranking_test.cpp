// Tests of ranked answers: where the costs come from, known phrases, the
// order of words of one length, and how often the bundled ranking puts a
// puzzle's answer first, on puzzles written for it (ranking_eval.txt).
#include <stdio.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "search/ranking.h"
#include "search/search.h"

namespace {

bool Collect(void *context, const char *text, size_t length)
{
    static_cast<std::vector<std::string> *>(context)->emplace_back(text, length);
    return true;
}

SearchLetters Letters(const std::string &text)
{
    SearchLetters letters;
    unsigned char bad;
    EXPECT_EQ(ParseLetters(text.c_str(), &letters, &bad), LETTERS_OK) << text;
    return letters;
}

std::vector<std::string> Ranked(const std::string &listText, const Ranking &ranking,
                                const std::string &letters, std::vector<int> pattern,
                                bool within = false)
{
    WordList list;
    WordListFromText(listText, &list);
    SearchOptions options;
    options.ranking = &ranking;
    options.pattern = pattern;
    options.maxWords = 3;
    std::vector<std::string> lines;
    SearchOutput output = {Collect, nullptr, &lines};
    if (within)
        SearchWithin(list, Letters(letters), options, output);
    else
        SearchPhrase(list, Letters(letters), options, output);
    return lines;
}

// A bundled list and its weights: each word's cost in eighths of a bit.
struct Bundle {
    std::string list;
    Ranking ranking;
    Bundle(const std::vector<std::pair<std::string, int>> &words, const std::string &phrases)
    {
        std::vector<uint16_t> costs;
        for (const auto &word : words) {
            list += word.first + "\n";
            costs.push_back((uint16_t)word.second);
        }
        ranking.FromText(list, WeightsFile(list.data(), list.size(), costs), phrases);
    }
};

TEST(Ranking, CostsComeFromTheListsCountsElseTheBundledWeights)
{
    Bundle bundle({{"ant", 90}, {"nat", 200}, {"tan", 60}}, "");
    struct Case {
        const char *what;
        std::string list;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // The bundled list itself: its weights by line.
        {"the bundled list", bundle.list, {"TAN", "ANT", "NAT"}},
        // Another list: looked up by word; one the weights do not know is last.
        {"a plain list", "tna\nnat\nant\ntan\n", {"TAN", "ANT", "NAT", "TNA"}},
        // A list with counts ranks by them, whatever the bundled weights say.
        {"a list with counts", "ant\t5\nnat 300\ntan\t1\n", {"NAT", "ANT", "TAN"}},
        {"counts, CRLF, a word without", "ant 5\r\nnat\r\ntan 9\r\n", {"TAN", "ANT", "NAT"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Ranked(c.list, bundle.ranking, "tan", {3}, true), c.lines) << c.what;

    // Weights made from another list are not taken by line: the bundled list
    // edited after its weights were made ranks nothing.
    Bundle edited({{"ant", 90}, {"nat", 200}, {"tan", 60}}, "");
    std::string changed = "ant\ntan\nnat\n";
    Ranking stale;
    std::vector<uint16_t> costs = {90, 200, 60};
    stale.FromText(changed, WeightsFile(bundle.list.data(), bundle.list.size(), costs), "");
    EXPECT_EQ(Ranked(changed, stale, "tan", {3}, true),
              (std::vector<std::string>{"ANT", "NAT", "TAN"}));
}

TEST(Ranking, KnownPhrasesComeFirstInTheirOwnOrderAndWordsOfOneLengthReadWell)
{
    Bundle bundle({{"break", 60},
                   {"brake", 50},
                   {"ice", 40},
                   {"the", 8},
                   {"music", 60},
                   {"face", 50},
                   {"cafe", 30},
                   {"big", 30},
                   {"picture", 60}},
                  "abceeehikrt\tbreak the ice\nacceefhimstu\tface the music\n");
    // Known: first, though its words cost more, and in its own order.
    std::vector<std::string> lines = Ranked(bundle.list, bundle.ranking, "breaktheice", {5, 3, 3});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "BREAK THE ICE");
    // Not known: THE, an article, goes before the word it goes with, and
    // opens the phrase where it can.
    EXPECT_EQ(lines[1], "BRAKE THE ICE");
    lines = Ranked(bundle.list, bundle.ranking, "thebigpicture", {3, 3, 7});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "THE BIG PICTURE");
    // Without a pattern: alphabetical, but a known phrase reads as it is.
    lines = Ranked(bundle.list, bundle.ranking, "facethemusic", {});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "FACE THE MUSIC");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CAFE MUSIC THE"), lines.end());
}

// The evaluation: each puzzle's answer, scrambled, searched with its pattern
// on the bundled list; where the answer comes.
struct Figures {
    int first = 0, top5 = 0, median = 0, worst = 0, count = 0;
};

Figures Evaluate(const Ranking *ranking)
{
    std::ifstream in(EVAL_PATH);
    std::vector<int> places;
    WordList list;
    std::string error;
    EXPECT_TRUE(LoadWordList(DATA_DIR "/words.txt", &list, &error)) << error;
    for (std::string answer; std::getline(in, answer);) {
        if (answer.empty())
            continue;
        std::vector<int> pattern;
        std::string letters, upper;
        std::istringstream words(answer);
        for (std::string word; words >> word;) {
            pattern.push_back((int)word.size());
            letters += word;
            for (char ch : word)
                upper.push_back((char)(ch & ~0x20));
            upper.push_back(' ');
        }
        upper.pop_back();
        std::sort(letters.begin(), letters.end());
        SearchOptions options;
        options.pattern = pattern;
        options.ranking = ranking;
        std::vector<std::string> lines;
        SearchOutput output = {Collect, nullptr, &lines};
        SearchPhrase(list, Letters(letters), options, output);
        // The answer's words, in any places of their length.
        auto key = [](const std::string &line) {
            std::vector<std::string> out;
            std::istringstream in(line);
            for (std::string word; in >> word;)
                out.push_back(word);
            std::sort(out.begin(), out.end());
            return out;
        };
        std::vector<std::string> want = key(upper);
        int place = 0;
        for (size_t k = 0; k < lines.size() && place == 0; k++)
            place = key(lines[k]) == want ? (int)k + 1 : 0;
        EXPECT_GT(place, 0) << answer << " was not found at all";
        places.push_back(place);
    }
    Figures f;
    f.count = (int)places.size();
    for (int place : places) {
        f.first += place == 1;
        f.top5 += place <= 5;
    }
    std::sort(places.begin(), places.end());
    f.median = places.empty() ? 0 : places[places.size() / 2];
    f.worst = places.empty() ? 0 : places.back();
    return f;
}

TEST(Ranking, PutsMostPuzzleAnswersFirst)
{
    Ranking withPhrases, wordsOnly;
    static std::vector<std::string> notes;
    withPhrases.Load([] { return std::string(DATA_DIR); },
                     [](const std::string &note) { notes.push_back(note); });
    std::string list, weights;
    {
        std::ifstream a(DATA_DIR "/words.txt", std::ios::binary),
            b(DATA_DIR "/words.weights", std::ios::binary);
        std::stringstream sa, sb;
        sa << a.rdbuf();
        sb << b.rdbuf();
        list = sa.str();
        weights = sb.str();
    }
    wordsOnly.FromText(list, weights, "");
    const struct {
        const char *name;
        const Ranking *ranking;
    } orders[] = {{"plain order", nullptr},
                  {"word weights", &wordsOnly},
                  {"weights and phrases", &withPhrases}};
    Figures last;
    for (const auto &order : orders) {
        last = Evaluate(order.ranking);
        printf("%-20s first %d of %d, top 5 %d, median %d, worst %d\n", order.name, last.first,
               last.count, last.top5, last.median, last.worst);
    }
    EXPECT_TRUE(notes.empty()) << notes[0];
    // As measured when the ranking was made, less a tenth of the set: a
    // change that ranks worse fails here.
    EXPECT_GE(last.first, 43 - last.count / 10);
    EXPECT_GE(last.top5, 49 - last.count / 10);
}

}  // namespace
