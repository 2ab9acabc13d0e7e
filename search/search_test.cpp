// Tests of the searches: each is held to the brute-force reference over a
// small list, then the order and the stopping that the reference leaves open.
#include <limits.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "search/search.h"
#include "search/search_reference.h"
#include "search/word_index.h"

namespace {

// Anagram families, a word that repeats, short words, a repeat in another
// case, a line that is not a word, and a CRLF line.
const char LIST[] =
    "a\ni\nat\nta\nit\ntea\neat\nate\neta\ntan\nant\nnat\nnet\nten\nante\nneat\netna\n"
    "tenant\nlisten\nsilent\nenlist\ntinsel\ninlets\nlit\nsit\nits\ntis\nlist\nslit\n"
    "silt\ntile\nlite\nnest\nsent\ntens\nnets\nlent\nlens\nelm\nmel\nsea\nset\nTea\n"
    "don't\n\nseat\r\nzap\n";

struct Found {
    std::vector<std::string> lines;
    bool finished;
};

bool Collect(void *context, const char *text, size_t length)
{
    static_cast<std::vector<std::string> *>(context)->emplace_back(text, length);
    return true;
}

SearchLetters Letters(const char *text)
{
    SearchLetters letters;
    unsigned char bad;
    EXPECT_EQ(ParseLetters(text, &letters, &bad), LETTERS_OK) << text;
    return letters;
}

std::string Upper(std::string line)
{
    for (char &ch : line)
        ch = ch >= 'a' && ch <= 'z' ? (char)(ch - 'a' + 'A') : ch;
    return line;
}

std::vector<std::string> Sorted(std::vector<std::string> lines, bool upper = false)
{
    for (std::string &line : lines)
        line = upper ? Upper(line) : line;
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A ranking that knows some words of LIST as common, and one phrase.
const Ranking &TestRanking()
{
    static Ranking ranking;
    static bool made = false;
    if (!made) {
        WordList list;
        WordListFromText(LIST, &list);
        bool all[WORD_LENGTH_CAP + 1];
        std::fill(all, all + WORD_LENGTH_CAP + 1, true);
        std::vector<uint16_t> costs(200, 0);
        const char *common[] = {"a",      "at",     "it",  "tea", "eat", "ten", "net",
                                "listen", "silent", "set", "sea", "tan", "ant"};
        ScanWords(list, all, [&](const WordChunk &chunk) {
            for (int k = 0; k < chunk.count; k++) {
                std::string word(list.text + chunk.start[k], chunk.length[k]);
                uint16_t cost = 120;
                for (size_t m = 0; m < sizeof common / sizeof *common; m++)
                    cost = word == common[m] ? (uint16_t)(40 + 4 * m) : cost;
                costs[chunk.line[k]] = cost;
            }
        });
        ranking.FromText(LIST, WeightsFile(LIST, sizeof LIST - 1, costs),
                         "aeeinsttt\tten at sites\n");
        made = true;
    }
    return ranking;
}

Found Phrase(const WordList &list, const char *letters, const SearchOptions &options)
{
    Found f;
    SearchOutput output = {Collect, nullptr, &f.lines};
    f.finished = SearchPhrase(list, Letters(letters), options, output);
    return f;
}

Found Within(const WordList &list, const char *letters, int minLength = 1)
{
    Found f;
    SearchOptions options;
    options.minLength = minLength;
    SearchOutput output = {Collect, nullptr, &f.lines};
    f.finished = SearchWithin(list, Letters(letters), options, output);
    return f;
}

SearchOptions Options(int maxWords, int minLength = 1, std::vector<int> pattern = {},
                      std::string with = "")
{
    return ReferenceOptions(maxWords, minLength, pattern, with);
}

// The list as text, or compiled (an index made of that text): every search
// must read the same words either way.
void ListOf(const std::string &text, bool indexed, WordList *list)
{
    if (!indexed) {
        WordListFromText(text, list);
        return;
    }
    WordList source;
    WordListFromText(text, &source);
    std::string why;
    ASSERT_TRUE(IndexFromBytes(MakeWordIndex(source, nullptr), list, &why)) << why;
}

// The list read as text or as its index, and the walk's kernel: each one
// the machine can run, so that one machine tests them all.
struct Form {
    bool indexed;
    SearchKernel kernel;
};

std::string FormName(const testing::TestParamInfo<Form> &info)
{
    return std::string(info.param.indexed ? "Index" : "Text") +
           (info.param.kernel == SEARCH_KERNEL_WIDE ? "Wide" : "Narrow");
}

class SearchTest : public ::testing::TestWithParam<Form> {
protected:
    void SetUp() override
    {
        if (!SetSearchKernel(GetParam().kernel))
            GTEST_SKIP() << "this processor lacks the kernel";
        ListOf(LIST, GetParam().indexed, &list);
        words = ReferenceWords(LIST);
    }
    void TearDown() override { SetSearchKernel(SEARCH_KERNEL_FASTEST); }
    WordList list;
    std::vector<std::string> words;
};

TEST_P(SearchTest, PhrasesAgreeWithTheBruteForceReference)
{
    struct Case {
        const char *letters;
        SearchOptions options;
    };
    const Case cases[] = {
        {"listen", Options(1)},
        {"listen", Options(3)},
        {"tenants", Options(3)},
        {"tenant tea", Options(4)},
        {"Silent Ant", Options(3)},
        {"tatatata", Options(8)},
        {"tatatata", Options(3)},
        {"listen", Options(3, 3)},
        {"tenant tea", Options(4, 1, {}, "ant")},
        {"tenant tea", Options(4, 1, {}, "TEA")},
        {"tenantat", Options(3, 1, {}, "at")},
        {"tenant", Options(3, 1, {}, "tenant")},
        {"tenan?", Options(2, 1, {}, "tenant")},
        {"listen", Options(2, 1, {}, "zap")},
        {"listen", Options(2, 1, {}, "sea")},
        {"listen", Options(2, 1, {}, "listens")},
        {"tenants", Options(3, 1, {4, 3})},
        {"tenants", Options(9, 1, {3, 4})},
        {"tatatea", Options(3, 1, {2, 3, 2})},
        {"tatatea", Options(3, 1, {2, 2, 3})},
        {"tatatea", Options(3, 3, {2, 2, 3})},
        {"tatatea", Options(3, 1, {2, 2, 3}, "ta")},
        {"tatatea", Options(3, 1, {2, 2, 3}, "tea")},
        {"tenants", Options(3, 1, {4, 4})},
        {"silentant", Options(1, 1, {3, 3, 3})},
        // Blanks: in a word, across words, as a whole word, with a pattern.
        {"liste?", Options(2)},
        {"l?st?n", Options(3)},
        {"??", Options(2)},
        {"t?", Options(2)},
        {"tenan??", Options(3)},
        {"te?ant", Options(3, 1, {3, 3})},
        {"te?ant", Options(3, 1, {}, "ant")},
        {"ta?", Options(3, 1, {}, "zap")},
        {"a??", Options(3, 2)},
    };
    for (const Case &c : cases) {
        Found f = Phrase(list, c.letters, c.options);
        EXPECT_TRUE(f.finished);
        std::vector<std::string> sorted = Sorted(f.lines, true);
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
            << c.letters << ": a line came out twice";
        EXPECT_EQ(sorted, ReferencePhrase(words, c.letters, c.options))
            << c.letters << " words " << c.options.maxWords << " with '" << c.options.with
            << "' pattern of " << c.options.pattern.size();
        // Ranked, the same lines; words of a line may trade places, in a
        // pattern's places of one length only.
        SearchOptions ranked = c.options;
        ranked.ranking = &TestRanking();
        Found best = Phrase(list, c.letters, ranked);
        EXPECT_TRUE(best.finished);
        auto words = [](const std::string &line) {
            std::vector<std::string> out;
            std::istringstream in(line);
            for (std::string word; in >> word;)
                out.push_back(word);
            std::sort(out.begin(), out.end());
            return out;
        };
        std::vector<std::vector<std::string>> a, b;
        for (const std::string &line : f.lines)
            a.push_back(words(line));
        for (const std::string &line : best.lines)
            b.push_back(words(line));
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << c.letters;
    }
}

TEST_P(SearchTest, WithinAgreesWithTheBruteForceReference)
{
    struct Case {
        const char *letters;
        int minLength;
    };
    const Case cases[] = {
        {"listen", 1}, {"tenants", 3}, {"a", 1},   {"Zap Tea", 2},       {"l?sten", 1},
        {"??", 1},     {"??", 2},      {"xyz", 1}, {"silentantseat", 4},
    };
    for (const Case &c : cases) {
        Found f = Within(list, c.letters, c.minLength);
        EXPECT_TRUE(f.finished);
        std::vector<std::string> upper;
        for (const std::string &line : f.lines)
            upper.push_back(Upper(line));
        EXPECT_EQ(upper, ReferenceWithin(words, c.letters, c.minLength)) << c.letters;
        SearchOptions ranked;
        ranked.minLength = c.minLength;
        ranked.ranking = &TestRanking();
        Found best;
        SearchOutput output = {Collect, nullptr, &best.lines};
        EXPECT_TRUE(SearchWithin(list, Letters(c.letters), ranked, output));
        EXPECT_EQ(Sorted(best.lines), Sorted(f.lines)) << c.letters;
    }
}

TEST_P(SearchTest, BlanksShowAsTheLettersTheyStoodForInLowerCase)
{
    // The blank's letter in lower case; where the word holds it more than
    // once, its last copy; across a line, the last copies.
    struct Case {
        const char *letters;
        bool phrase;
        const char *line;
    };
    const Case cases[] = {
        {"lis?en", false, "LIStEN"}, {"tenan?", true, "TENANt"},   {"tena?t", true, "TENAnT"},
        {"??", true, "at"},          {"tea t?n", true, "TEA TeN"},
    };
    for (const Case &c : cases) {
        SearchOptions options = Options(2);
        for (const Ranking *ranking : {(const Ranking *)nullptr, &TestRanking()}) {
            options.ranking = ranking;
            Found f;
            SearchOutput output = {Collect, nullptr, &f.lines};
            if (c.phrase)
                SearchPhrase(list, Letters(c.letters), options, output);
            else
                SearchWithin(list, Letters(c.letters), options, output);
            EXPECT_NE(std::find(f.lines.begin(), f.lines.end(), c.line), f.lines.end())
                << c.letters << (ranking ? " ranked" : "");
        }
    }
}

TEST_P(SearchTest, LinesComeOutLongestWordsFirstOrInPatternOrder)
{
    // Phrases come by their longest word, longest first; each line's words
    // are alphabetical, and the same query gives the same lines in the same
    // order.
    Found free = Phrase(list, "tenant tea", Options(4));
    auto longest = [](const std::string &line) {
        size_t most = 0, at = 0;
        for (size_t space; (space = line.find(' ', at)) != std::string::npos; at = space + 1)
            most = std::max(most, space - at);
        return std::max(most, line.size() - at);
    };
    for (size_t k = 1; k < free.lines.size(); k++)
        EXPECT_GE(longest(free.lines[k - 1]), longest(free.lines[k])) << free.lines[k];
    EXPECT_EQ(free.lines, Phrase(list, "tenant tea", Options(4)).lines);
    EXPECT_NE(std::find(free.lines.begin(), free.lines.end(), "ANT NET TEA"), free.lines.end());

    // The pattern's order: the four-letter word first, however it sorts.
    Found pattern = Phrase(list, "tenants", Options(3, 1, {4, 3}));
    EXPECT_NE(std::find(pattern.lines.begin(), pattern.lines.end(), "NEST ANT"),
              pattern.lines.end());
    for (const std::string &line : pattern.lines)
        EXPECT_EQ(line.find(' '), 4u) << line;
}

INSTANTIATE_TEST_SUITE_P(Forms, SearchTest,
                         testing::Values(Form{false, SEARCH_KERNEL_NARROW},
                                         Form{true, SEARCH_KERNEL_NARROW},
                                         Form{false, SEARCH_KERNEL_WIDE},
                                         Form{true, SEARCH_KERNEL_WIDE}),
                         FormName);

// Every letter and every pair of letters: runs of first words with few
// lines, and runs with far more than their buffer holds.
void LettersAndPairs(WordList *list, bool indexed = false)
{
    std::string text;
    for (char a = 'a'; a <= 'z'; a++) {
        text += std::string(1, a) + "\n";
        for (char b = 'a'; b <= 'z'; b++)
            text += std::string(1, a) + b + "\n";
    }
    ListOf(text, indexed, list);
}

TEST(SearchThreads, GiveTheSameLinesInTheSameOrderAsOneThread)
{
    WordList list, compiled;
    LettersAndPairs(&list);
    LettersAndPairs(&compiled, true);
    for (const char *letters : {"abcdefghijk", "aabbccdd?", "abcd"}) {
        // One worker beside the caller, or more than a walk starts with, which
        // a long ranked walk grows to where the machine has the cores.
        for (int threads : {2, 12}) {
            SearchOptions one = Options(6), many = Options(6);
            one.threads = 1;
            many.threads = threads;
            Found alone = Phrase(list, letters, one);
            Found shared = Phrase(list, letters, many);
            EXPECT_EQ(shared.lines, alone.lines) << letters;
            EXPECT_EQ(Phrase(compiled, letters, many).lines, alone.lines) << letters;
            // Ranked, with no word known (fewer words rank higher) and so many
            // ties, which keep the order one thread finds the lines in.
            Ranking none;
            one.ranking = many.ranking = &none;
            Found ranked = Phrase(list, letters, one);
            EXPECT_EQ(Sorted(ranked.lines), Sorted(alone.lines)) << letters;
            SetSearchGrowth(0);  // at once, so that the new threads find runs to take
            EXPECT_EQ(Phrase(list, letters, many).lines, ranked.lines) << letters;
            SetSearchGrowth(-1);
            many.limit = 1000;
            ranked.lines.resize(std::min<size_t>(1000, ranked.lines.size()));
            EXPECT_EQ(Phrase(list, letters, many).lines, ranked.lines) << letters;
        }
    }

    // Stopped early, at a few lines or at many, the threads stop too, and
    // the lines so far are one thread's.
    SearchOptions one = Options(6);
    one.threads = 1;
    Found alone = Phrase(list, "abcdefghijk", one);
    ASSERT_GT(alone.lines.size(), 100000u);
    for (size_t most : {5u, 5000u, 100000u}) {
        struct Stop {
            std::vector<std::string> lines;
            size_t most;
        } stop = {{}, most};
        SearchOutput output = {[](void *context, const char *line, size_t length) {
                                   Stop *got = static_cast<Stop *>(context);
                                   got->lines.emplace_back(line, length);
                                   return got->lines.size() < got->most;
                               },
                               nullptr, &stop};
        SearchOptions many = Options(6);
        many.threads = 5;
        EXPECT_FALSE(SearchPhrase(list, Letters("abcdefghijk"), many, output));
        ASSERT_EQ(stop.lines.size(), most);
        EXPECT_TRUE(std::equal(stop.lines.begin(), stop.lines.end(), alone.lines.begin()));
    }
}

TEST(SearchThreads, GoOnAloneWithTheSameLinesWhenAThreadFails)
{
    // No thread starts, or some do; every worker runs out of memory at
    // once, or among its first runs; and, over lines enough to outgrow a
    // run's buffer, after writing part of its run itself. Over as many
    // lines, ranked, the threads that put the lines into words fail too.
    WordList list;
    LettersAndPairs(&list);
    SearchOptions one = Options(6), many = Options(6);
    one.threads = 1;
    many.threads = 5;
    Ranking none;
    SearchOptions oneRanked = one, manyRanked = many;
    oneRanked.ranking = manyRanked.ranking = &none;
    const struct {
        const char *letters;
        SearchFaults fault;
    } cases[] = {
        {"abcdefghi", {0, -1}},   {"abcdefghi", {2, -1}},       {"abcdefghi", {-1, 0}},
        {"abcdefghi", {-1, 300}}, {"abcdefghijk", {-1, 12000}}, {"abcdefghijk", {2, -1}},
    };
    for (const auto &c : cases) {
        Found alone = Phrase(list, c.letters, one);
        Found rankedAlone = Phrase(list, c.letters, oneRanked);
        SetSearchFaults(c.fault);
        Found shared = Phrase(list, c.letters, many);
        Found rankedShared = Phrase(list, c.letters, manyRanked);
        SetSearchFaults(SearchFaults());
        std::string which = std::string(c.letters) + " " + std::to_string(c.fault.threadStarts) +
                            " " + std::to_string(c.fault.workerLines);
        EXPECT_TRUE(shared.finished) << which;
        EXPECT_TRUE(shared.lines == alone.lines) << which;
        EXPECT_TRUE(rankedShared.lines == rankedAlone.lines) << which;
    }
}

TEST(SearchLimit, AnyLimitGivesTheBestLinesOfNoLimit)
{
    // Limits whose double wraps once made the best-N store sort after
    // every line; they must give what no limit gives, as fast.
    WordList list;
    LettersAndPairs(&list);
    Ranking none;
    SearchOptions options = Options(4);
    options.ranking = &none;
    options.threads = 1;
    Found all = Phrase(list, "abcdefgh", options);
    ASSERT_GT(all.lines.size(), 1000u);
    for (long limit : {LONG_MAX, LONG_MAX - 511, 1L}) {
        options.limit = limit;
        Found best = Phrase(list, "abcdefgh", options);
        size_t want = std::min(all.lines.size(), (size_t)limit);
        EXPECT_EQ(best.lines, std::vector<std::string>(all.lines.begin(), all.lines.begin() + want))
            << limit;
    }
}

TEST(SearchDeadEnds, NeverChangeTheLines)
{
    // The walk passes over the sets of letters left in which it found no
    // phrase before: keeping none, one at a time (each in place of the
    // last), a few or as many as it keeps, the lines are the same, in the
    // same order. On the bundled list, where long queries meet many.
    WordList list;
    std::string error;
    ASSERT_TRUE(LoadWordList(DATA_DIR "/words.txt", &list, &error)) << error;
    const struct {
        const char *letters;
        int words;
        std::vector<int> pattern;
    } cases[] = {
        {"jovialzebrasky", 5, {}},
        {"quixoticzebras", 5, {}},
        {"jovialzebras?y", 4, {}},
        {"poultryoutwitsants", 6, {3, 3, 3, 3, 3, 3}},
    };
    for (const auto &c : cases) {
        SearchOptions options = Options(c.words, 1, c.pattern);
        options.threads = 1;
        SetSearchDeadEnds(0);
        Found kept = Phrase(list, c.letters, options);
        for (int most : {1, 4, -1}) {
            SetSearchDeadEnds(most);
            EXPECT_EQ(Phrase(list, c.letters, options).lines, kept.lines)
                << c.letters << " " << most;
        }
        SetSearchDeadEnds(-1);
        EXPECT_FALSE(kept.lines.empty()) << c.letters;
    }
}

TEST_P(SearchTest, StopsAtOnceWhenTheOutputSaysSo)
{
    std::vector<std::string> lines;
    SearchOutput output = {[](void *context, const char *text, size_t length) {
                               auto *got = static_cast<std::vector<std::string> *>(context);
                               got->emplace_back(text, length);
                               return got->size() < 3;
                           },
                           nullptr, &lines};
    EXPECT_FALSE(SearchPhrase(list, Letters("tatatata"), Options(8), output));
    EXPECT_EQ(lines.size(), 3u);
    lines.clear();
    EXPECT_FALSE(SearchWithin(list, Letters("listen"), Options(1), output));
    EXPECT_EQ(lines.size(), 3u);
}

TEST_P(SearchTest, ReportsProgressOverTheFirstWords)
{
    std::vector<size_t> seen;
    SearchOutput output = {[](void *, const char *, size_t) { return true; },
                           [](void *context, size_t done, size_t total) {
                               auto *got = static_cast<std::vector<size_t> *>(context);
                               got->push_back(done);
                               got->push_back(total);
                           },
                           &seen};
    SearchPhrase(list, Letters("listen"), Options(3), output);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0], 0u);
    EXPECT_EQ(seen[seen.size() - 2] + 1, seen.back());
}

TEST(SearchLetters, ParsesLettersBlanksAndSpacesAndRefusesTheRest)
{
    struct Case {
        const char *text;
        LettersResult result;
        int letters, blanks;
    };
    const Case cases[] = {
        {"Listen", LETTERS_OK, 6, 0},
        {"a b  c", LETTERS_OK, 3, 0},
        {"??", LETTERS_OK, 0, 2},
        {"a???", LETTERS_TOO_MANY_BLANKS, 0, 0},
        {"", LETTERS_NONE, 0, 0},
        {"   ", LETTERS_NONE, 0, 0},
        {"ab1", LETTERS_BAD_CHARACTER, 0, 0},
        {"caf\xe9", LETTERS_BAD_CHARACTER, 0, 0},
        {"a-b", LETTERS_BAD_CHARACTER, 0, 0},
        {"a\tb", LETTERS_BAD_CHARACTER, 0, 0},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijkl", LETTERS_OK, 64, 0},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijk??", LETTERS_TOO_MANY, 0,
         0},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklm1",
         LETTERS_BAD_CHARACTER, 0, 0},
    };
    for (const Case &c : cases) {
        SearchLetters letters;
        unsigned char bad = 0;
        EXPECT_EQ(ParseLetters(c.text, &letters, &bad), c.result) << c.text;
        if (c.result == LETTERS_OK) {
            EXPECT_EQ(letters.letters, c.letters) << c.text;
            EXPECT_EQ(letters.blanks, c.blanks) << c.text;
        }
    }
    SearchLetters letters;
    unsigned char bad = 0;
    ParseLetters("ab1c", &letters, &bad);
    EXPECT_EQ(bad, '1');
}

TEST(SearchPattern, ReadsLengthsAndRefusesWhatIsNotOne)
{
    const std::string blanks64(64, '_'), blanks65(65, '_');
    struct Case {
        const char *text;
        bool ok;
        std::vector<int> lengths;
    };
    const Case cases[] = {
        {"4 3", true, {4, 3}},
        {" 5,3, 4 ", true, {5, 3, 4}},
        {"12", true, {12}},
        {"64", true, {64}},
        {"65", false, {}},
        {"0 3", false, {}},
        {"", false, {}},
        {"  ", false, {}},
        {"4x3", false, {}},
        {"-4", false, {}},
        {"99999999999999999999", false, {}},
        {"____ ___", true, {4, 3}},
        {"__,_ 3", true, {2, 1, 3}},
        {"___x", false, {}},
        {"_-", false, {}},
        {blanks64.c_str(), true, {64}},
        {blanks65.c_str(), false, {}},
    };
    for (const Case &c : cases) {
        std::vector<int> lengths;
        std::string error;
        EXPECT_EQ(ParsePattern(c.text, &lengths, &error), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(lengths, c.lengths) << c.text;
        else
            EXPECT_FALSE(error.empty()) << c.text;
    }
}

}  // namespace
