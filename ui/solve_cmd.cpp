// The Solve command: ends a timed practice, upper-cases the four words and
// lists each one's anagrams under it, with one message box per failing word.
#include <stdio.h>

#include "unmuddle.h"
#include "globals.h"
#include "lookup/solver.h"

void UpperCaseWord(char *word)
{
    for (; *word; word++)
        *word = UpperCaseByte(*word);
}

void SolveCommand(HWND hwnd)
{
    char words[WORD_FIELDS][WORD_SLOT_SIZE];
    char answers[MAX_ANSWERS * ANSWER_SLOT_SIZE];
    char message[MESSAGE_SIZE];
    int16_t count;
    int k, j;

    EnableCommandButtons(hwnd, FALSE);

    // From here on, ticks inside our message boxes no longer touch the field.
    PracticeRunning = 0;
    ZeroElapsedCounters();

    ClearAnswerLists(hwnd);
    for (k = 0; k < WORD_FIELDS; k++)
        GetDlgItemText(hwnd, IDC_WORD1 + k, words[k], WORD_SLOT_SIZE);
    for (k = 0; k < WORD_FIELDS; k++)
        UpperCaseWord(words[k]);
    for (k = 0; k < WORD_FIELDS; k++)
        SetDlgItemText(hwnd, IDC_WORD1 + k, words[k]);

    for (k = 0; k < WORD_FIELDS; k++) {
        switch (SolveWord(words[k], answers, &count)) {
        case RESULT_OK:
            for (j = 0; j < count; j++)
                SendMessage(GetDlgItem(hwnd, IDC_ANSWERS1 + k), LB_ADDSTRING, 0,
                            (LPARAM)(answers + j * ANSWER_SLOT_SIZE));
            break;
        case RESULT_NON_ALPHABETIC:
            sprintf(message, MESSAGE_NON_ALPHABETIC, k + 1);
            ShowFailure(hwnd, message);
            break;
        case RESULT_NO_DICTIONARY:
            sprintf(message, MESSAGE_NO_DICTIONARY, k + 1);
            ShowFailure(hwnd, message);
            break;
        }
    }

    EnableCommandButtons(hwnd, TRUE);
}
