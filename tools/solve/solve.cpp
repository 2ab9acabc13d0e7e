// unmuddle-solve: the Solve button on the command line, and one practice
// puzzle on request. Kept to stdio and linked statically so it starts fast.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "lookup/solver.h"
#include "practice/practice.h"

#define TOOL "unmuddle-solve"
#define MESSAGE_SIZE 200   // room for the formatted failure texts
#define MIN_PRACTICE 3     // shortest practice words
#define MAX_PRACTICE 6     // longest practice words

static void PrintHelp(void) {
    printf(
        "Usage: " TOOL " [--dir DIR] WORD...\n"
        "       " TOOL " [--dir DIR] --practice MIN MAX\n"
        "\n"
        "Solves scrambled words as the Solve button of Un-Muddle does. Each WORD\n"
        "is cut to 8 characters and upper-cased, then looked up in the dictionary\n"
        "for its length (3dct.idx to 6dct.idx) in the current folder.\n"
        "\n"
        "For each word, in order, one line goes to standard output: the\n"
        "upper-cased word, a colon, and its anagrams in alphabetical order, ten\n"
        "at most, each after a space, e.g.\n"
        "  LISTEN: ENLIST INLETS LISTEN SILENT TINSEL\n"
        "A word that cannot be looked up (a character other than a letter, or a\n"
        "length with no dictionary) still gets its line, with no answers, so\n"
        "that the lines stay in step with the words; the reason goes to\n"
        "standard error, naming the word by its number (from 1).\n"
        "\n"
        "Options:\n"
        "  --dir DIR           use the dictionaries in DIR\n"
        "  --practice MIN MAX  print one practice puzzle instead: four scrambled\n"
        "                      words of one length from MIN to MAX, one a line\n"
        "                      (lengths are kept within 3 to 6, and MIN is lowered\n"
        "                      to MAX if it is higher)\n"
        "  --help              show this help\n"
        "  --                  end of options, for a word that starts with '-'\n"
        "\n"
        "Exit status: 0 when every word was looked up, 1 when any word failed or\n"
        "DIR cannot be entered, 2 for a usage error.\n");
}

static int UsageError(const char *message, const char *arg) {
    fprintf(stderr, TOOL ": %s%s\n", message, arg ? arg : "");
    fprintf(stderr, "Try '" TOOL " --help' for more information.\n");
    return 2;
}

// Reads a whole decimal number, saturating far outside the range it is clamped to.
static int ParseNumber(const char *text, long *value) {
    char *end;
    errno = 0;
    *value = strtol(text, &end, 10);
    return end != text && *end == '\0';
}

static long Clamp(long value, long lo, long hi) {
    return value < lo ? lo : value > hi ? hi : value;
}

// The list boxes sort without regard to case.
static int CompareAnswers(const void *a, const void *b) {
    const unsigned char *x = (const unsigned char *)a;
    const unsigned char *y = (const unsigned char *)b;
    for (;; x++, y++) {
        int cx = (*x >= 'a' && *x <= 'z') ? *x - 0x20 : *x;
        int cy = (*y >= 'a' && *y <= 'z') ? *y - 0x20 : *y;
        if (cx != cy || cx == 0) return cx - cy;
    }
}

// Solves one word, prints its line and returns 1 if it was looked up.
static int SolveOne(const char *arg, int number) {
    char word[WORD_SLOT_SIZE];
    char answers[MAX_ANSWERS * ANSWER_SLOT_SIZE];
    char message[MESSAGE_SIZE];
    int16_t count = 0;

    // Like the word field: at most 8 characters, then upper-cased in place.
    size_t n = strlen(arg);
    if (n > WORD_SLOT_SIZE - 1) n = WORD_SLOT_SIZE - 1;
    memcpy(word, arg, n);
    word[n] = '\0';
    for (size_t i = 0; i < n; i++) word[i] = UpperCaseByte(word[i]);

    int32_t result = SolveWord(word, answers, &count);
    if (result != RESULT_OK) count = 0;
    qsort(answers, (size_t)count, ANSWER_SLOT_SIZE, CompareAnswers);

    fputs(word, stdout);  // the solver leaves an upper-cased word as it is
    putchar(':');
    for (int16_t k = 0; k < count; k++) {
        putchar(' ');
        fputs(answers + k * ANSWER_SLOT_SIZE, stdout);
    }
    putchar('\n');

    if (result == RESULT_OK) return 1;
    if (result == RESULT_NON_ALPHABETIC)
        snprintf(message, sizeof message, "Word %d contains non-alphabetic characters", number);
    else
        snprintf(message, sizeof message,
                 "Word %d word length not supported (3 to 6 characters only)", number);
    fflush(stdout);  // keep the line ahead of its message when both go to one place
    fprintf(stderr, TOOL ": %s\n", message);
    return 0;
}

static int Practice(long min, long max) {
    char puzzle[PUZZLE_SIZE];
    memset(puzzle, 0, sizeof puzzle);
    max = Clamp(max, MIN_PRACTICE, MAX_PRACTICE);
    min = Clamp(min, MIN_PRACTICE, MAX_PRACTICE);
    if (min > max) min = max;
    if (MakePractice((int16_t)min, (int16_t)max, puzzle) != RESULT_OK) {
        fprintf(stderr, TOOL ": Word length not supported (3 to 6 chars only)\n");
        return 1;
    }
    for (int k = 0; k < PUZZLE_WORDS; k++) {
        puzzle[k * WORD_SLOT_SIZE + WORD_SLOT_SIZE - 1] = '\0';
        puts(puzzle + k * WORD_SLOT_SIZE);
    }
    return 0;
}

int main(int argc, char **argv) {
    const char *dir = NULL;
    int practice = 0;
    long practiceMin = 0, practiceMax = 0;
    int first = 1;

    for (; first < argc; first++) {
        const char *arg = argv[first];
        if (strcmp(arg, "--") == 0) {
            first++;
            break;
        }
        if (arg[0] != '-' || arg[1] == '\0') break;
        if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0) {
            PrintHelp();
            return 0;
        } else if (strcmp(arg, "--dir") == 0) {
            if (first + 1 >= argc) return UsageError("--dir needs a folder", NULL);
            dir = argv[++first];
        } else if (strncmp(arg, "--dir=", 6) == 0) {
            dir = arg + 6;
        } else if (strcmp(arg, "--practice") == 0) {
            if (first + 2 >= argc) return UsageError("--practice needs MIN and MAX", NULL);
            if (!ParseNumber(argv[first + 1], &practiceMin))
                return UsageError("--practice: not a number: ", argv[first + 1]);
            if (!ParseNumber(argv[first + 2], &practiceMax))
                return UsageError("--practice: not a number: ", argv[first + 2]);
            practice = 1;
            first += 2;
        } else {
            return UsageError("unknown option ", arg);
        }
    }
    int words = argc - first;
    if (practice && words > 0) return UsageError("--practice takes no words", NULL);
    if (!practice && words == 0) return UsageError("no word given", NULL);

    if (dir && chdir(dir) != 0) {
        fprintf(stderr, TOOL ": cannot enter %s: %s\n", dir, strerror(errno));
        return 1;
    }
    if (practice) return Practice(practiceMin, practiceMax);

    int allFound = 1;
    for (int i = 0; i < words; i++) allFound &= SolveOne(argv[first + i], i + 1);
    if (fflush(stdout) != 0) {
        fprintf(stderr, TOOL ": cannot write the answers: %s\n", strerror(errno));
        return 1;
    }
    return allFound ? 0 : 1;
}
