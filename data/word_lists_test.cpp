// Tests of the bundled word lists as the build installs them: the words left
// out as profane or as slurs are in no dictionary, in no practice puzzle and
// in no answer of unmuddle-solve, while innocent words that hold them stay.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lookup/dictionary.h"
#include "lookup/solver.h"
#include "practice/practice.h"
#include "test_dictionary.h"
#include "tools/tool_test.h"

namespace fs = std::filesystem;

namespace {

// Compares the word files with each other, with a hand-made table of cases, and with what the
// practice and solve code give out. The fixture loads words.txt, excluded.txt and the four
// dictionaries once, and the tests read those shared sets without changing them. Dictionary
// records, puzzle words and solver answers are lowered before they are looked up, and sorted
// letters are the key under which anagrams meet. Some tests first check that their input is not
// empty, because a loop over nothing would pass.
std::vector<std::string> Lines(const fs::path &path)
{
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Lower(std::string word)
{
    // The cast matters where char is signed: tolower is undefined for negative values other than
    // EOF.
    for (char &c : word)
        c = (char)tolower((unsigned char)c);
    return word;
}

std::string Sorted(std::string word)
{
    std::sort(word.begin(), word.end());
    return word;
}

// The records of one bundled dictionary, as the program reads them, in lower case.
std::vector<std::string> DictionaryWords(int16_t length)
{
    char name[DICT_NAME_SIZE];
    DictionaryFileName(length, name);
    std::string path = (fs::path(UNMUDDLE_DATA_DIR) / name).string();
    static DictionaryReader reader;  // holds a 64 KiB block
    std::vector<std::string> words;
    // A gtest ASSERT can't be used in a function that returns a value, so the failure is recorded
    // by hand and an empty list goes back.
    if (!OpenDictionaryPath(path.c_str(), length, &reader)) {
        ADD_FAILURE() << "cannot open " << path;
        return words;
    }
    char record[DICT_RECORD_SIZE];
    while (ReadDictRecord(&reader, record))
        words.push_back(Lower(record));
    CloseDictionary(&reader);
    // The count is read after the close, so CloseDictionary must leave it in place. A mismatch
    // means the loop ended before the promised number of records.
    EXPECT_EQ((int32_t)words.size(), reader.count) << path;
    return words;
}

class WordLists : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        words = new std::set<std::string>;
        excluded = new std::set<std::string>;
        bundled = new std::set<std::string>;
        // The set swallows repeated lines, so duplicates can only be seen by comparing its size
        // with the number of lines, as the first test does.
        for (const std::string &w : Lines(fs::path(WORD_LISTS_DIR) / "words.txt"))
            words->insert(w);
        for (const std::string &w : Lines(fs::path(WORD_LISTS_DIR) / "excluded.txt"))
            excluded->insert(w);
        for (int16_t length = 3; length <= 6; length++)
            for (const std::string &w : DictionaryWords(length))
                bundled->insert(w);
    }
    static void TearDownTestSuite()
    {
        delete words;
        delete excluded;
        delete bundled;
    }

    static std::set<std::string> *words;     // data/words.txt
    static std::set<std::string> *excluded;  // data/excluded.txt
    static std::set<std::string> *bundled;   // the 3-6 dictionaries
};

// Null until SetUpTestSuite has run, so nothing may use these sets during static initialisation.
std::set<std::string> *WordLists::words;
std::set<std::string> *WordLists::excluded;
std::set<std::string> *WordLists::bundled;

TEST_F(WordLists, TheInstalledListIsTheCommittedOneAndTheDictionariesAreCutFromIt)
{
    std::vector<std::string> lines = Lines(fs::path(WORD_LISTS_DIR) / "words.txt");
    EXPECT_EQ(ReadAll(fs::path(UNMUDDLE_DATA_DIR) / "words.txt"),
              ReadAll(fs::path(WORD_LISTS_DIR) / "words.txt"));
    // is_sorted accepts equal neighbours: "ant", "ant", "bee" passes here, and only the size check
    // below, three lines against two set entries, catches the repeat.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    EXPECT_EQ(lines.size(), words->size()) << "a word comes twice";

    std::set<std::string> cut;
    for (const std::string &w : lines) {
        ASSERT_FALSE(w.empty());
        // npos means that no character outside a to z was found, so a capital, an apostrophe or a
        // carriage return fails the line.
        ASSERT_EQ(w.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << w;
        if (w.size() >= 3 && w.size() <= 6)
            cut.insert(w);
    }
    // Set equality works both ways: it fails for a listed word the dictionaries lack and for a
    // dictionary word the list lacks.
    EXPECT_EQ(cut, *bundled);
    for (const char *w : {"a", "i", "an", "as", "is", "us", "ox"})
        EXPECT_TRUE(words->count(w)) << w;
    for (const char *w : {"b", "c", "x", "z", "cs", "gs", "ks", "ls", "ms", "rs", "ts", "es"})
        EXPECT_FALSE(words->count(w)) << w;
}

TEST_F(WordLists, NoExcludedWordIsInTheListOrAnyDictionary)
{
    ASSERT_FALSE(excluded->empty());
    for (const std::string &w : *excluded) {
        EXPECT_FALSE(words->count(w)) << w;
        EXPECT_FALSE(bundled->count(w)) << w;
    }
}

TEST_F(WordLists, WholeWordsAreLeftOutNeverTheWordsThatHoldThem)
{
    const struct {
        const char *word;
        bool leftOut;
        // Kept as laid out by hand: a table of cases, packed by theme.
        // clang-format off
    } cases[] = {
        // Slurs and strong profanity, and their forms.
        {"fuck", true}, {"fucking", true}, {"shit", true}, {"shits", true}, {"cunt", true},
        {"nigger", true}, {"chink", true}, {"coon", true}, {"fag", true}, {"faggots", true},
        {"dyke", true}, {"whore", true}, {"slut", true}, {"pussy", true}, {"bitch", true},
        {"bitches", true}, {"retard", true}, {"pimping", true}, {"squaw", true}, {"gook", true},
        // Innocent words that hold them, and innocent senses kept by hand.
        {"class", false}, {"scrape", false}, {"cockpit", false}, {"therapist", false},
        {"cocktail", false}, {"assassin", false}, {"passage", false}, {"peacock", false},
        {"shitake", false}, {"scunthorpe", false}, {"raccoon", false}, {"dike", false},
        {"niggling", false}, {"hoes", false}, {"spices", false}, {"pricing", false},
        {"cunning", false}, {"japes", false}, {"shaving", false}, {"donkey", false},
        {"ass", false}, {"booty", false}, {"beanbag", false}, {"crap", false}, {"damn", false},
    };
    // clang-format on
    for (const auto &c : cases) {
        std::string w = c.word;
        // Comparing with leftOut tests both kinds of row: a true row must be in the set, a false
        // row must be absent from it.
        EXPECT_EQ(excluded->count(w) == 1, c.leftOut) << w << " in excluded.txt";
        if (w == "shitake" || w == "scunthorpe")
            continue;  // not in SCOWL at all
        EXPECT_EQ(words->count(w) == 0, c.leftOut) << w << " in words.txt";
        // Longer words have no dictionary here: "class" is looked up in the bundled set, while
        // "therapist", with nine letters, is checked against the text lists alone.
        if (w.size() >= 3 && w.size() <= 6) {
            EXPECT_EQ(bundled->count(w) == 0, c.leftOut) << w << " in the dictionaries";
        }
    }
}

TEST_F(WordLists, PracticePuzzlesDrawNoExcludedWord)
{
    // A puzzle word is one of the dictionary words its scramble is an anagram
    // of: none of those may be left out, nor may the scramble spell one.
    std::multimap<std::string, std::string> byLetters;
    // Anagrams share a key, so "act" and "cat" both go under "act"; a plain map would keep just
    // one of them.
    for (const std::string &w : *bundled)
        byLetters.emplace(Sorted(w), w);

    // Static storage lets the clock lambda read the loop's counter without a capture.
    static long seconds;
    SetPracticeClock([]() -> long { return seconds; });
    fs::path back = fs::current_path();
    // MakePractice is given no folder, so the dictionaries' folder is made the current one and the
    // old one is kept for the way back.
    fs::current_path(UNMUDDLE_DATA_DIR);
    for (seconds = 0; seconds < 400; seconds++) {
        char puzzle[PUZZLE_SIZE];
        ASSERT_EQ(MakePractice(3, 6, puzzle), RESULT_OK) << "second " << seconds;
        for (int k = 0; k < PUZZLE_WORDS; k++) {
            // The puzzle is one flat buffer of fixed-size slots, so word k starts k *
            // WORD_SLOT_SIZE characters in.
            std::string scramble = Lower(puzzle + k * WORD_SLOT_SIZE);
            EXPECT_FALSE(excluded->count(scramble)) << scramble << ", second " << seconds;
            auto [first, last] = byLetters.equal_range(Sorted(scramble));
            // Equal ends mean an empty range. Stopping here matters, since the loop below would
            // otherwise check nothing and pass.
            ASSERT_NE(first, last) << scramble << " is no dictionary word's anagram";
            for (auto it = first; it != last; ++it)
                EXPECT_FALSE(excluded->count(it->second)) << it->second;
        }
    }
    fs::current_path(back);
    SetPracticeClock(nullptr);
}

TEST_F(WordLists, SolveFindsNoExcludedWordFromItsLetters)
{
    std::vector<std::string> scrambles;
    for (const std::string &w : *excluded)
        if (w.size() >= 3 && w.size() <= 8)
            scrambles.push_back(Sorted(w));
    ASSERT_FALSE(scrambles.empty());
    TempFolder scratch(TempFolder::Aside);
    std::string out;
    const size_t perRun = 40;
    for (size_t first = 0; first < scrambles.size(); first += perRun) {
        std::vector<std::string> args = {"--dir", UNMUDDLE_DATA_DIR};
        for (size_t i = first; i < std::min(first + perRun, scrambles.size()); i++)
            args.push_back(scrambles[i]);
        ToolResult r = RunTool(SOLVE_PATH, args, scratch.path(), [] { return true; });
        ASSERT_NE(r.status, -1) << r.err;
        out += r.out;
    }
    // One line a word, "WORD: ANSWER ...", with something found for some.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), (long)scrambles.size()) << out;
    std::istringstream answers(out);
    int found = 0;
    for (std::string answer; answers >> answer;) {
        if (answer.back() == ':')
            continue;
        found++;
        EXPECT_FALSE(excluded->count(Lower(answer))) << answer;
    }
    EXPECT_GT(found, 0) << out;
}

}  // namespace
