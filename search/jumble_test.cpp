// Tests of the whole jumble on small lists: which choices of answers are
// tried, and how the finals of every choice are ranked together.
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "search/jumble.h"

namespace {

struct Solved {
    JumbleResult result;
    std::vector<std::string> answered;  // each word's answers, by spaces
    std::vector<std::string> unfit;     // "CHOICE (CIRCLED)"
};

// Solves the jumble of items ("TCA:O..") on a list given as text, its counts
// (if any) ranking the words, no bundled weights or phrases.
Solved Solve(const std::string &text, const std::vector<std::string> &items,
             const std::vector<int> &pattern, long limit = 20, bool stopAtAnswers = false,
             const std::atomic<bool> *stop = nullptr)
{
    WordList list;
    WordListFromText(text, &list);
    Ranking ranking;
    ranking.FromText("", "", "");
    std::vector<JumbleWord> words;
    for (const std::string &item : items) {
        size_t colon = item.find(':');
        words.push_back(JumbleWord{item.substr(0, colon), item.substr(colon + 1)});
    }
    JumbleOptions options;
    options.pattern = pattern;
    options.limit = limit;
    options.ranking = &ranking;
    options.stop = stop;
    Solved solved;
    JumbleOutput output;
    output.answered = [&](const std::vector<std::vector<JumbleAnswer>> &answers) {
        for (const std::vector<JumbleAnswer> &mine : answers) {
            std::string line;
            for (const JumbleAnswer &answer : mine)
                line += (line.empty() ? "" : " ") + answer.text;
            solved.answered.push_back(line);
        }
        return !stopAtAnswers;
    };
    output.unfit = [&](const std::string &choice, const std::string &circled) {
        solved.unfit.push_back(choice + " (" + circled + ")");
    };
    solved.result = SolveJumble(list, words, options, output);
    return solved;
}

std::vector<std::string> Finals(const JumbleResult &result)
{
    std::vector<std::string> finals;
    for (const JumbleFinal &final : result.finals)
        finals.push_back(final.text + " (" + final.choice + ")");
    return finals;
}

TEST(Jumble, TriesEveryChoiceOfAnswersInOrderAndSaysWhichFitNothing)
{
    // TCA and ODG have two answers each, in two cases and repeated: only
    // ACT with DOG circles a word of the list.
    Solved s = Solve("act\ncat\nCAT\ndog\ngod\nad\nit\n", {"TCA:O..", "ODG:O.."}, {2});
    EXPECT_EQ(s.result.outcome, JUMBLE_SOLVED);
    EXPECT_EQ(s.answered, (std::vector<std::string>{"ACT CAT", "DOG GOD"}));
    EXPECT_EQ(s.unfit, (std::vector<std::string>{"ACT GOD (AG)", "CAT DOG (CD)", "CAT GOD (CG)"}));
    EXPECT_EQ(Finals(s.result), (std::vector<std::string>{"AD (ACT DOG)"}));
}

TEST(Jumble, RanksTheFinalsOfEveryChoiceTogetherByTheirWordsToo)
{
    // AD and AG are as common as each other; ACT GOD, whose words are far
    // commoner than those of ACT DOG, puts AG first although it is the later
    // choice, and a limit keeps the best of all choices, not the first's.
    const std::string list = "act\t1000\ncat\t1\ndog\t1\ngod\t1000\nad\t50\nag\t50\n";
    Solved all = Solve(list, {"TCA:O..", "ODG:O.."}, {2});
    EXPECT_EQ(Finals(all.result), (std::vector<std::string>{"AG (ACT GOD)", "AD (ACT DOG)"}));
    EXPECT_LT(all.result.finals[0].cost, all.result.finals[1].cost);
    Solved best = Solve(list, {"TCA:O..", "ODG:O.."}, {2}, 1);
    EXPECT_EQ(Finals(best.result), (std::vector<std::string>{"AG (ACT GOD)"}));
}

// Each word's answers that make a final's letters, by slashes; by spaces.
std::string Alike(const JumbleResult &result, const JumbleFinal &final)
{
    std::string text;
    for (size_t k = 0; k < final.alike.size(); k++) {
        text += k ? " " : "";
        for (size_t n = 0; n < final.alike[k].size(); n++)
            text += (n ? "/" : "") + result.answers[k][final.alike[k][n]].text;
    }
    return text;
}

TEST(Jumble, SearchesTheSameCircledLettersOnceAndNamesEveryChoiceThatGivesThem)
{
    // Both answers circle all of A, C and T: one search, its finals under
    // the first choice, and no choice is said to fit nothing.
    Solved s = Solve("act\ncat\n", {"TCA:OOO"}, {3});
    EXPECT_EQ(s.result.outcome, JUMBLE_SOLVED);
    EXPECT_TRUE(s.unfit.empty());
    std::vector<std::string> finals = Finals(s.result);
    std::sort(finals.begin(), finals.end());
    EXPECT_EQ(finals, (std::vector<std::string>{"ACT (ACT)", "CAT (ACT)"}));
    EXPECT_EQ(Alike(s.result, s.result.finals[0]), "ACT/CAT");
    // AC of ACT and CA of CAT, each with D of DOG, make CAD; with G of GOD
    // they make nothing, and GOD is named with neither.
    Solved two = Solve("act\ncat\ndog\ngod\ncad\n", {"TCA:OO.", "ODG:O.."}, {3});
    ASSERT_EQ(Finals(two.result), (std::vector<std::string>{"CAD (ACT DOG)"}));
    EXPECT_EQ(Alike(two.result, two.result.finals[0]), "ACT/CAT DOG");
}

TEST(Jumble, StopsBeforeTheFinalsWhenTheWordsCannotMakeThem)
{
    struct Case {
        const char *why;
        std::vector<std::string> items;
        std::vector<int> pattern;
        bool stopAtAnswers;
        JumbleOutcome outcome;
    };
    const std::vector<std::string> thirteen(13, "TCA:O..");  // 2^13 choices
    std::vector<std::string> sixtyFive(21, "TCA:OOO");       // 63 circled
    sixtyFive.push_back("ODG:OO.");
    const Case cases[] = {
        {"a word has no answer", {"XYZ:O..", "ODG:O.."}, {2}, false, JUMBLE_NO_ANSWER},
        {"the answers could not be given", {"TCA:O..", "ODG:O.."}, {2}, true, JUMBLE_STOPPED},
        {"too many choices", thirteen, {13}, false, JUMBLE_TOO_MANY_CHOICES},
        {"no choice fits", {"TCA:..O", "ODG:O.."}, {2}, false, JUMBLE_NO_FINAL},
        {"over 64 circled", sixtyFive, {64, 1}, false, JUMBLE_TOO_MANY_LETTERS},
    };
    for (const Case &c : cases) {
        Solved s = Solve("act\ncat\ndog\ngod\nad\n", c.items, c.pattern, 20, c.stopAtAnswers);
        EXPECT_EQ(s.result.outcome, c.outcome) << c.why;
        EXPECT_EQ(s.answered.size(), c.items.size()) << c.why;
        EXPECT_TRUE(s.result.finals.empty()) << c.why;
        if (c.outcome != JUMBLE_NO_FINAL) {
            EXPECT_TRUE(s.unfit.empty()) << c.why;
        }
    }
}

TEST(Jumble, AStopEndsTheFinalsWithoutSayingTheChoicesFitNothing)
{
    std::atomic<bool> stop{true};
    Solved s = Solve("act\ncat\ndog\ngod\nad\n", {"TCA:O..", "ODG:O.."}, {2}, 20, false, &stop);
    EXPECT_TRUE(s.result.stopped);
    EXPECT_EQ(s.answered.size(), 2u);
    EXPECT_TRUE(s.result.finals.empty());
    EXPECT_TRUE(s.unfit.empty());
}

}  // namespace
