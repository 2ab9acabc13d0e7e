// The Start Practice command: reads and clamps the two length settings, shows
// a new scrambled puzzle and starts timing it.
#include <stdio.h>
#include <string.h>

#include "unmuddle.h"
#include "globals.h"
#include "lookup/solver.h"
#include "practice/practice.h"

int16_t ApplyLengthRule(const char *text, int16_t before)
{
    int16_t setting = before;

    // Compared as text on purpose: "10" lies below "3", "60" above "6".
    if (strcmp(text, "3") < 0)
        setting = 3;
    if (strcmp(text, "6") > 0)
        setting = 6;
    if (strcmp(text, "3") == 0)
        setting = 3;
    else if (strcmp(text, "4") == 0)
        setting = 4;
    else if (strcmp(text, "5") == 0)
        setting = 5;
    else if (strcmp(text, "6") == 0)
        setting = 6;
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
        for (k = 0; k < WORD_FIELDS; k++) {
            switch (SolveWord(puzzle + k * WORD_SLOT_SIZE, answers, &count)) {
            case RESULT_NON_ALPHABETIC:
                ShowFailure(hwnd, "Word contains non-alphabetic characters");
                break;
            case RESULT_NO_DICTIONARY:
                ShowFailure(hwnd, "Required dictionary not found");
                break;
            }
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
