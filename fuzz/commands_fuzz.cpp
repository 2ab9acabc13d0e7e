// Fuzzes the field rules of the two commands through the commands' own code:
// the length-field rule with the lowering of the minimum (Start Practice),
// and the upper-casing of the word fields (Solve), over arbitrary field texts.
// Runs in a folder with no dictionary, so every lookup fails and reports.
//
// Input: byte 0 bit 0 picks the command (0 Start Practice, 1 Solve), the
// other bits the settings in effect before it; the rest is the field texts,
// separated by NUL bytes: minimum and maximum, or the four words.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "globals.h"
#include "lookup/solver.h"
#include "unmuddle.h"
#include "windows_stub.h"

#define FIELD_READ_LENGTH (LENGTH_TEXT_SIZE - 1)  // what a length field gives up
#define WORD_READ_LENGTH (WORD_SLOT_SIZE - 1)     // what a word field gives up
#define STALE_TEXT "stale"                        // fill that must be replaced or kept

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    EnterPrivateFolder(argc, argv);
    return 0;
}

// The rule as its table of outcomes puts it, by first character.
static int16_t LengthByTable(const std::string &text, int16_t before)
{
    unsigned char first = text.empty() ? 0 : (unsigned char)text[0];
    if (first < '3')
        return 3;
    if (text.size() == 1 && first <= '6')
        return (int16_t)(first - '0');
    if (first >= '6')
        return 6;
    return before;
}

static std::string UpperCased(std::string text)
{
    for (char &c : text) {
        if ((unsigned char)c >= 0x61 && (unsigned char)c <= 0x7F)
            c = (char)(c - 0x20);
    }
    return text;
}

static bool AllLetters(const std::string &text)
{
    for (char c : text) {
        if (c < 'A' || c > 'Z')
            return false;
    }
    return true;
}

static void CheckBox(const StubBox &box, const std::string &text)
{
    FUZZ_CHECK(box.text == text);
    FUZZ_CHECK(box.title == "Un-Muddle");
    FUZZ_CHECK(box.flags == (MB_OK | MB_ICONHAND));
    FUZZ_CHECK(!box.solveEnabled && !box.practiceEnabled);
}

static void CheckAfterAnyCommand()
{
    StubWindow &w = Stub();
    FUZZ_CHECK(w.controls[IDC_SOLVE].enabled && w.controls[IDC_START_PRACTICE].enabled);
    for (int k = 0; k < WORD_FIELDS; k++)
        FUZZ_CHECK(w.controls[IDC_ANSWERS1 + k].items.empty());
}

static void FuzzStartPractice(const std::vector<std::string> &texts, int16_t minBefore,
                              int16_t maxBefore)
{
    std::string minText = texts.size() > 0 ? texts[0] : "";
    std::string maxText = texts.size() > 1 ? texts[1] : "";

    // The helpers alone, over the whole text: what the rule says stays in range.
    FUZZ_CHECK(ApplyLengthRule(minText.c_str(), minBefore) == LengthByTable(minText, minBefore));
    FUZZ_CHECK(ApplyLengthRule(maxText.c_str(), maxBefore) == LengthByTable(maxText, maxBefore));

    HWND hwnd = ResetStubWindow();
    StubWindow &w = Stub();
    w.controls[IDC_MIN_LENGTH].text = minText;
    w.controls[IDC_MAX_LENGTH].text = maxText;
    for (int k = 0; k < WORD_FIELDS; k++) {
        w.controls[IDC_WORD1 + k].text = STALE_TEXT;
        w.controls[IDC_ANSWERS1 + k].items.push_back(STALE_TEXT);
    }
    MinWordLength = minBefore;
    MaxWordLength = maxBefore;
    PracticeRunning = 0;
    ElapsedSeconds = 7;

    StartPracticeCommand(hwnd);

    int16_t max = LengthByTable(maxText.substr(0, FIELD_READ_LENGTH), maxBefore);
    int16_t min = LengthByTable(minText.substr(0, FIELD_READ_LENGTH), minBefore);
    if (min > max)
        min = max;
    FUZZ_CHECK(MinWordLength == min && MaxWordLength == max);
    FUZZ_CHECK(3 <= MinWordLength && MinWordLength <= MaxWordLength && MaxWordLength <= 6);
    FUZZ_CHECK(w.controls[IDC_MIN_LENGTH].text == std::to_string(MinWordLength));
    FUZZ_CHECK(w.controls[IDC_MAX_LENGTH].text == std::to_string(MaxWordLength));

    // No dictionary: one box, and nothing else changes.
    FUZZ_CHECK(w.boxes.size() == 1);
    CheckBox(w.boxes[0], "Word length not supported (3 to 6 chars only)");
    for (int k = 0; k < WORD_FIELDS; k++)
        FUZZ_CHECK(w.controls[IDC_WORD1 + k].text == STALE_TEXT);
    FUZZ_CHECK(PracticeRunning == 0 && ElapsedSeconds == 7);
    CheckAfterAnyCommand();
}

static void FuzzSolve(const std::vector<std::string> &texts)
{
    HWND hwnd = ResetStubWindow();
    StubWindow &w = Stub();
    std::string words[WORD_FIELDS];
    for (int k = 0; k < WORD_FIELDS; k++) {
        words[k] = k < (int)texts.size() ? texts[k] : "";
        w.controls[IDC_WORD1 + k].text = words[k];
        w.controls[IDC_ANSWERS1 + k].items.push_back(STALE_TEXT);

        // The helper alone, over the whole text.
        std::vector<char> buffer(words[k].begin(), words[k].end());
        buffer.push_back('\0');
        UpperCaseWord(buffer.data());
        FUZZ_CHECK(std::string(buffer.data()) == UpperCased(words[k]));
    }
    PracticeRunning = 1;
    ElapsedHours = 5;

    SolveCommand(hwnd);

    FUZZ_CHECK(PracticeRunning == 0 && ElapsedHours == 0);
    std::vector<std::string> messages;
    for (int k = 0; k < WORD_FIELDS; k++) {
        std::string shown = UpperCased(words[k].substr(0, WORD_READ_LENGTH));
        FUZZ_CHECK(w.controls[IDC_WORD1 + k].text == shown);
        char message[MESSAGE_SIZE];
        if (shown.empty())
            continue;
        if (!AllLetters(shown))
            snprintf(message, sizeof message, "Word %d contains non-alphabetic characters", k + 1);
        else
            snprintf(message, sizeof message,
                     "Word %d word length not supported (3 to 6 characters only)", k + 1);
        messages.push_back(message);
    }
    FUZZ_CHECK(w.boxes.size() == messages.size());
    for (size_t i = 0; i < messages.size(); i++)
        CheckBox(w.boxes[i], messages[i]);
    CheckAfterAnyCommand();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    bool solve = (data[0] & 1) != 0;
    // The settings as any earlier press can leave them: 3 <= min <= max <= 6.
    int pair = (data[0] >> 1) % 10;
    int16_t minBefore = 3, maxBefore = 3;
    for (int16_t lo = 3; lo <= 6; lo++) {
        for (int16_t hi = lo; hi <= 6; hi++) {
            if (pair-- == 0) {
                minBefore = lo;
                maxBefore = hi;
            }
        }
    }

    std::vector<std::string> texts(1);
    for (size_t i = 1; i < size; i++) {
        if (data[i] == 0)
            texts.emplace_back();
        else
            texts.back().push_back((char)data[i]);
    }
    if (solve)
        FuzzSolve(texts);
    else
        FuzzStartPractice(texts, minBefore, maxBefore);
    return 0;
}
