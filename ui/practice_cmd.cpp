// The Start Practice command: reads and clamps the two length settings, shows
// a new scrambled puzzle and starts timing it.
#include <stdio.h>
#include <string.h>

#include "unmuddle.h"
#include "globals.h"
#include "lookup/solver.h"
#include "practice/practice.h"

#if PRACTICE_MAX_LENGTH > 9
#error "the length rule compares a setting with one digit"
#endif

int16_t ApplyLengthRule(const char *text, int16_t before)
{
    char least[2] = {'0' + PRACTICE_MIN_LENGTH, '\0'};
    char most[2] = {'0' + PRACTICE_MAX_LENGTH, '\0'};
    char digit[2] = {'0', '\0'};
    int16_t setting = before;
    int16_t n;

    // Compared as text on purpose: "10" lies below "3", "60" above "6".
    if (strcmp(text, least) < 0)
        setting = PRACTICE_MIN_LENGTH;
    if (strcmp(text, most) > 0)
        setting = PRACTICE_MAX_LENGTH;
    for (n = PRACTICE_MIN_LENGTH; n <= PRACTICE_MAX_LENGTH; n++) {
        digit[0] = (char)('0' + n);
        if (strcmp(text, digit) == 0)
            setting = n;
    }
    return setting;
}

static void WriteLengthField(HWND hwnd, int id, int16_t setting)
{
    char text[LENGTH_TEXT_SIZE];
    sprintf(text, "%d", setting);
    SetDlgItemText(hwnd, id, text);
}

static int16_t ReadLengthField(HWND hwnd, int id, int16_t before)
{
    char text[LENGTH_TEXT_SIZE];
    int16_t setting;

    GetDlgItemText(hwnd, id, text, LENGTH_TEXT_SIZE);
    setting = ApplyLengthRule(text, before);
    WriteLengthField(hwnd, id, setting);
    return setting;
}

void StartPracticeCommand(HWND hwnd)
{
    char puzzle[PUZZLE_SIZE] = {0};
    char answers[MAX_ANSWERS * ANSWER_SLOT_SIZE];
    int16_t count;
    int k;

    EnableCommandButtons(hwnd, FALSE);
    ClearAnswerLists(hwnd);

    MinWordLength = ReadLengthField(hwnd, IDC_MIN_LENGTH, MinWordLength);
    MaxWordLength = ReadLengthField(hwnd, IDC_MAX_LENGTH, MaxWordLength);
    if (MinWordLength > MaxWordLength) {
        MinWordLength = MaxWordLength;
        WriteLengthField(hwnd, IDC_MIN_LENGTH, MinWordLength);
    }

    if (MakePractice(MinWordLength, MaxWordLength, puzzle) == RESULT_OK) {
        // Each word is solved only for the failure boxes it may bring; its
        // answers are dropped, as showing them would give the puzzle away.
        for (k = 0; k < WORD_FIELDS; k++) {
            // Kept one statement to a line, as the window procedures are.
            // clang-format off
            switch (SolveWord(puzzle + k * WORD_SLOT_SIZE, answers, &count)) {
            case RESULT_NON_ALPHABETIC:
                ShowFailure(hwnd, "Word contains non-alphabetic characters");
                break;
            case RESULT_NO_DICTIONARY:
                ShowFailure(hwnd, "Required dictionary not found");
                break;
            }
            // clang-format on
        }
        for (k = 0; k < WORD_FIELDS; k++)
            SetDlgItemText(hwnd, IDC_WORD1 + k, puzzle + k * WORD_SLOT_SIZE);
        // Only now: ticks inside the boxes above still belong to the old puzzle.
        ZeroElapsedCounters();
        PracticeRunning = 1;
    } else {
        ShowFailure(hwnd, "Word length not supported (3 to 6 chars only)");
    }

    EnableCommandButtons(hwnd, TRUE);
}
