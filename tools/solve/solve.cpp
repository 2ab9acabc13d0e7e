// unmuddle-solve: the Solve button on the command line, one practice puzzle
// on request, and the searches over a plain word list (searches.cpp). Kept
// to stdio and linked statically so it starts fast.
#include <errno.h>
#include <getopt.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <new>
#include <string>

#include "lookup/dictionary.h"
#include "lookup/solver.h"
#include "practice/practice.h"
#include "search/mapped_files.h"
#include "tools/solve/searches.h"

#ifdef _WIN32
#define lstat stat  // no symbolic links to tell apart there
#endif

// snprintf cuts a longer text to this size, so a message with a very long folder name loses its
// end and does not overrun.
#define MESSAGE_SIZE 300                   // room for the formatted failure texts
// The message for a refused --time-limit spells this number out, so the two must change together.
#define MOST_SECONDS 31536000.0            // a year: --time-limit's top
// One byte of the slot is for the closing NUL. Arrays indexed by word length have LONGEST_WORD + 1
// entries, so that a length is its own index.
#define LONGEST_WORD (WORD_SLOT_SIZE - 1)  // what the word field keeps, and a record holds

static void PrintHelp(void)
{
    printf("Usage: " TOOL " [--dir DIR] WORD...\n"
           "       " TOOL " [--dir DIR] --practice MIN MAX\n"
           "       " TOOL " [--list FILE] --within LETTERS [--min-length N]\n"
           "                      [--limit N] [--sort alpha]\n"
           "       " TOOL " [--list FILE] --phrase LETTERS\n"
           "                      [--words N | --pattern LENGTHS] [--with WORD]\n"
           "                      [--min-length N] [--limit N] [--sort alpha]\n"
           "                      [--time-limit SECONDS]\n"
           "       " TOOL " [--list FILE] --pattern LENGTHS [--limit N]\n"
           "                      [--time-limit SECONDS] --jumble WORD:MASK...\n"
           "       " TOOL " --version\n"
           "\n"
           "Solves scrambled words as the Solve button of Un-Muddle does. Each WORD\n"
           "is cut to 8 characters (with a warning) and upper-cased, then looked up\n"
           "in the dictionary for its length (3dct.idx to 6dct.idx): those in DIR,\n"
           "else in the current folder, else in the data folder installed with the\n"
           "program. --practice finds them in the same way.\n"
           "\n"
           "For each word, in order, one line goes to standard output: the\n"
           "upper-cased word, a colon, and its anagrams in alphabetical order, ten\n"
           "at most, each after a space, e.g.\n"
           "  LISTEN: ENLIST INLETS LISTEN SILENT TINSEL\n"
           "A word that cannot be looked up (empty, a character other than a letter,\n"
           "or a length whose dictionary is missing or damaged) still gets its\n"
           "line, with no answers, so that the lines stay in step with the words;\n"
           "the reason goes to standard error, naming the word by its number.\n"
           "\n"
           "Options:\n"
           "  --dir DIR           use the dictionaries in DIR\n"
           "  --practice MIN MAX  print one practice puzzle instead: four scrambled\n"
           "                      words of one length from MIN to MAX, one a line\n"
           "                      (lengths are kept within 3 to 6, and MIN is lowered\n"
           "                      to MAX if it is higher)\n"
           "  --help              show this help\n"
           "  --version           show the version\n"
           "  --                  end of options, for a word that starts with '-'\n"
           "\n"
           "Searches, on a word list (one word a line, or a word and its count), one\n"
           "answer a line, the likeliest first (common words, known phrases):\n"
           "  --within LETTERS    every word spelled from some of the letters, each\n"
           "                      letter used at most as often as given; longest\n"
           "                      first, then the most common\n"
           "  --phrase LETTERS    every multi-word anagram of the letters, each\n"
           "                      combination once (a word may stand in it more than\n"
           "                      once), the likeliest first\n"
           "  --words N           at most N words in a phrase (default 3)\n"
           "  --pattern LENGTHS   the phrase's word lengths in order, as \"4 3\" (or\n"
           "                      \"4,3\") or as a puzzle's blanks show them, \"____ ___\":\n"
           "                      the words then follow the pattern, and --words is\n"
           "                      ignored; the lengths must add up to the letters\n"
           "  --with WORD         only the phrases that hold WORD\n"
           "  --min-length N      leave out words shorter than N letters\n"
           "  --limit N           only the best N lines (all are searched first)\n"
           "  --time-limit SECONDS  stop each search after SECONDS, with the lines\n"
           "                      found so far (in a ranked search, the best of them;\n"
           "                      in a jumble, of its final answers); the exit status\n"
           "                      is then 3\n"
           "  --sort alpha        the order found instead, each line as it is found:\n"
           "                      phrases with longer words first, words alphabetical\n"
           "                      (or in the pattern's order); --limit N then stops\n"
           "                      after N lines\n"
           "  --jumble            a whole jumble: the words after the options are\n"
           "                      WORD:MASK, a scrambled word and its boxes, 'O' for\n"
           "                      a circled box and '.' for a plain one (brafic:OO...O);\n"
           "                      prints each word's answers, an empty line, then the\n"
           "                      best final answers to --pattern (20 without --limit)\n"
           "                      made of the circled letters, with the answers each\n"
           "                      used in parentheses when a word has several\n"
           "  --list FILE         the word list, as text or as an index made by\n"
           "                      unmuddle-mkdict --index; without it, words.txt in DIR,\n"
           "                      then in the current folder, then in the data folder\n"
           "                      installed with the program; a text list NAME.txt,\n"
           "                      named or found, is read through NAME.index beside\n"
           "                      it while that is still its index\n"
           "LETTERS may hold spaces, and '?' for any one letter, which the answers\n"
           "show in lower case (CaT). A query holds at most\n"
           "%d letters and blanks, and at most %d blanks: every blank lets words with\n"
           "one more letter of any kind take part, so each one multiplies the search\n"
           "and its answers many times over, and beyond two a phrase search runs long\n"
           "and answers more than anyone could read.\n"
           "\n"
           "A WORD, or LETTERS, of \"-\" reads words (or queries) from standard\n"
           "input, one a line of at most %d bytes, each answered before the next\n"
           "is read. In a search each query's answers then end with an empty line,\n"
           "and a query that is wrong gets its message and the next one goes on.\n"
           "A closed output pipe (as with | head) ends a search quietly. A search\n"
           "that runs over a second shows its progress on standard error when that\n"
           "is a terminal.\n"
           "\n"
           "Exit status: 0 when every word was looked up, 1 when any word failed or\n"
           "DIR cannot be entered, 2 for a usage error. A search exits with 0 when it\n"
           "ran (whether or not it found anything), 1 when the word list cannot be\n"
           "read or holds no word, the answers cannot be written, or a query read\n"
           "from standard input was wrong, 2 for a usage error or a wrong query, and\n"
           "3 when --time-limit stopped a search, whose lines are then partial.\n",
           SEARCH_MAX_LETTERS, SEARCH_MAX_BLANKS, LINE_CAP);
}

// The two parts are printed with nothing between them, so callers put the space into one of them,
// and the option itself may come first, as in "--phrase" + " needs LETTERS". It returns the usage
// status, which lets a caller write return UsageError(...).
static int UsageError(const char *message, const char *arg)
{
    fprintf(stderr, TOOL ": %s%s\n", message, arg ? arg : "");
    fprintf(stderr, "Try '" TOOL " --help' for more information.\n");
    return 2;
}

// Reads a whole decimal number; one past what a long holds is refused.
static int ParseNumber(const char *text, long *value)
{
    char *end;
    // strtol sets errno when the number is out of range but does not clear it otherwise, so an old
    // ERANGE would make a good number look too large.
    errno = 0;
    *value = strtol(text, &end, 10);
    // Three tests: some digits were read, nothing follows them, and the value fitted. "12" and
    // "-1" pass; "", "4x" and "many" do not. *value is written in either case, so the result has
    // to be checked before it is used.
    return end != text && *end == '\0' && errno != ERANGE;
}

// Expects lo <= hi. With 3 and 6 as bounds, 9 becomes 6 and -1 becomes 3.
static long Clamp(long value, long lo, long hi)
{
    return value < lo ? lo : value > hi ? hi : value;
}

// The list boxes sort without regard to case.
static int CompareAnswers(const void *a, const void *b)
{
    const unsigned char *x = (const unsigned char *)a;
    const unsigned char *y = (const unsigned char *)b;
    for (;; x++, y++) {
        // Only ASCII letters are folded, whatever the locale. Reading the bytes as unsigned puts
        // those above 0x7F after the letters and not before them.
        int cx = (*x >= 'a' && *x <= 'z') ? *x - 0x20 : *x;
        int cy = (*y >= 'a' && *y <= 'z') ? *y - 0x20 : *y;
        // Stops at the first difference or when both strings end together. If one is the start of
        // the other, its closing NUL is the smaller byte, so TEN comes before TENANT.
        if (cx != cy || cx == 0)
            return cx - cy;
    }
}

// What the dictionary folder holds, looked at once, so that a word that
// cannot be looked up is told why: the file missing, unreadable or damaged.
struct FolderSurvey {
    std::string shown;  // the folder, for messages
    bool surveyed = false;
    bool any = false;                       // some dictionary is there
    bool present[LONGEST_WORD + 1] = {};    // its name is there
    int32_t count[LONGEST_WORD + 1] = {};   // its word count
    std::string trouble[LONGEST_WORD + 1];  // what is wrong with it, or ""
    DictionaryReader reader;                // opens each in turn; holds a 64 KiB block
};

// What solving words or making a practice puzzle shares, made once a run on
// the heap: the survey's reader is too big for the stack.
struct SolveRun {
    FolderSurvey folder;
    int writeError = 0;  // the first error in writing the answers, for the message at the end
};

// One name is enough, even that of a broken file. A folder with a damaged dictionary is thus still
// the one used, and its trouble gets reported instead of being hidden by a fall back to the
// installed set.
static bool HasDictionaries(const std::string &dir)
{
    struct stat info;
    char name[DICT_NAME_SIZE];
    for (int length = 1; length <= LONGEST_WORD; length++) {
        DictionaryFileName((int16_t)length, name);
        // lstat looks at the name itself, so a link that leads nowhere also counts as present.
        if (lstat((dir + "/" + name).c_str(), &info) == 0)
            return true;
    }
    return false;
}

static void SurveyFolder(FolderSurvey *folder)
{
    if (folder->surveyed)
        return;
    folder->surveyed = true;
    DictionaryReader &reader = folder->reader;
    for (int length = 1; length <= LONGEST_WORD; length++) {
        char name[DICT_NAME_SIZE], text[MESSAGE_SIZE];
        DictionaryFileName((int16_t)length, name);
        struct stat info;
        if (lstat(name, &info) != 0)
            continue;  // a dangling link is there, but unreadable
        folder->any = folder->present[length] = true;
        errno = 0;
        if (!OpenDictionary((int16_t)length, &reader)) {
            const char *why = errno ? strerror(errno) : "not a regular file";
            if (stat(name, &info) == 0 && !S_ISREG(info.st_mode))
                why = "not a regular file";
            folder->trouble[length] =
                std::string("cannot read ") + name + " in " + folder->shown + ": " + why;
            continue;
        }
        folder->count[length] = reader.count;
        if (DescribeDictionaryDamage(&reader, text, sizeof text))
            folder->trouble[length] = std::string(name) + " is damaged: " + text;
        CloseDictionary(&reader);
    }
}

// Why no dictionary could be used for a length, or "" where the Solve
// button's own message is true: beside the bundled set of 3 to 6 letters.
static std::string NoDictionary(FolderSurvey *folder, int length)
{
    SurveyFolder(folder);
    if (!folder->any)
        return "no dictionaries in " + folder->shown +
               " (use --dir, or run it where the dictionaries are)";
    if (!folder->trouble[length].empty())
        return folder->trouble[length];
    bool bundled = true;
    for (int n = 1; n <= LONGEST_WORD; n++)
        bundled &= folder->present[n] == (n >= PRACTICE_MIN_LENGTH && n <= PRACTICE_MAX_LENGTH);
    if (bundled && (length < PRACTICE_MIN_LENGTH || length > PRACTICE_MAX_LENGTH))
        return "";
    char name[DICT_NAME_SIZE];
    DictionaryFileName((int16_t)length, name);
    return std::string("no ") + name + " in " + folder->shown;
}

// The dictionaries are those of --dir, else of the current folder, else
// those installed with the program, as the searches find their list.
static void ChooseFolder(FolderSurvey *folder, const char *dir, DataFolder *installedFolder)
{
    char here[4096];
    folder->shown = dir ? dir : getcwd(here, sizeof here) ? here : ".";
    if (dir || HasDictionaries("."))
        return;
    const std::string &installed = installedFolder->Path();
    struct stat info;
    if (installed.empty() || stat(installed.c_str(), &info) != 0)
        return;
    if (HasDictionaries(installed) && chdir(installed.c_str()) == 0)
        folder->shown = getcwd(here, sizeof here) ? here : installed;
    else
        folder->shown += " or " + installed;
}

// Sends the answers so far on their way, keeping the first failure.
static void FlushAnswers(SolveRun *run)
{
    if (fflush(stdout) != 0 && run->writeError == 0)
        run->writeError = errno ? errno : EIO;
}

// Solves one word of `length` bytes, prints its line and returns 1 if it
// was looked up.
static int SolveOne(SolveRun *run, const char *arg, size_t length, int number)
{
    char word[WORD_SLOT_SIZE];
    char answers[MAX_ANSWERS * ANSWER_SLOT_SIZE];
    char message[MESSAGE_SIZE];
    int16_t count = 0;

    // Like the word field: at most 8 characters, then upper-cased in place.
    size_t n = length;
    if (n > WORD_SLOT_SIZE - 1)
        n = WORD_SLOT_SIZE - 1;
    memcpy(word, arg, n);
    word[n] = '\0';
    for (size_t i = 0; i < n; i++)
        word[i] = UpperCaseByte(word[i]);

    // A NUL is a character that is no letter, not the end of the word.
    int32_t result = n == 0                  ? RESULT_NO_DICTIONARY
                     : memchr(word, '\0', n) ? RESULT_NON_ALPHABETIC
                                             : SolveWord(word, answers, &count);
    if (result != RESULT_OK)
        count = 0;
    qsort(answers, (size_t)count, ANSWER_SLOT_SIZE, CompareAnswers);

    fwrite(word, 1, n, stdout);  // the solver leaves an upper-cased word as it is
    putchar(':');
    for (int16_t k = 0; k < count; k++) {
        putchar(' ');
        fputs(answers + k * ANSWER_SLOT_SIZE, stdout);
    }
    putchar('\n');

    FlushAnswers(run);  // keep the line ahead of its messages when both go to one place
    if (length > n)
        fprintf(stderr,
                TOOL ": Word %d was cut to its first %d characters, as the Solve "
                     "button cuts it; --phrase WORD --words 1 takes longer words\n",
                number, LONGEST_WORD);
    std::string trouble;
    if (result == RESULT_OK) {
        SurveyFolder(&run->folder);
        if (run->folder.trouble[n].empty())
            return 1;
        snprintf(message, sizeof message, "Word %d: %s", number, run->folder.trouble[n].c_str());
    } else if (n == 0) {
        snprintf(message, sizeof message, "Word %d is empty", number);
    } else if (result == RESULT_NON_ALPHABETIC) {
        snprintf(message, sizeof message, MESSAGE_NON_ALPHABETIC, number);
    } else if (!(trouble = NoDictionary(&run->folder, (int)n)).empty()) {
        snprintf(message, sizeof message, "Word %d: %s", number, trouble.c_str());
    } else {
        snprintf(message, sizeof message, MESSAGE_NO_DICTIONARY, number);
    }
    fprintf(stderr, TOOL ": %s\n", message);
    return 0;
}

static int Practice(FolderSurvey *folder, long min, long max)
{
    char puzzle[PUZZLE_SIZE];
    memset(puzzle, 0, sizeof puzzle);
    max = Clamp(max, PRACTICE_MIN_LENGTH, PRACTICE_MAX_LENGTH);
    min = Clamp(min, PRACTICE_MIN_LENGTH, PRACTICE_MAX_LENGTH);
    if (min > max)
        min = max;
    if (MakePractice((int16_t)min, (int16_t)max, puzzle) != RESULT_OK) {
        // Every length it may have drawn that has no usable dictionary.
        bool told = false;
        for (long length = min; length <= max; length++) {
            std::string trouble = NoDictionary(folder, (int)length);
            if (trouble.empty() && folder->count[length] <= 0) {
                char name[DICT_NAME_SIZE];
                DictionaryFileName((int16_t)length, name);
                trouble = std::string(name) + " in " + folder->shown + " holds no word";
            }
            if (trouble.empty())
                continue;
            fprintf(stderr, TOOL ": cannot make a puzzle: %s\n", trouble.c_str());
            told = true;
            if (!folder->any)
                break;
        }
        if (!told)
            fprintf(stderr,
                    TOOL ": cannot make a puzzle of %ld to %ld letters from the "
                         "dictionaries in %s\n",
                    min, max, folder->shown.c_str());
        return 1;
    }
    for (int k = 0; k < PUZZLE_WORDS; k++) {
        puzzle[k * WORD_SLOT_SIZE + WORD_SLOT_SIZE - 1] = '\0';
        puts(puzzle + k * WORD_SLOT_SIZE);
    }
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, TOOL ": cannot write the puzzle: %s\n", strerror(errno));
        return 1;
    }
    return 0;
}

// Help shares its value with the short option -h, so one case serves both. The others start at
// 256, above every character, and so cannot collide with 'h' or with the ':' and '?' that
// getopt_long returns for errors.
enum {
    OPT_HELP = 'h',
    OPT_VERSION = 256,
    OPT_DIR,
    OPT_PRACTICE,
    OPT_WITHIN,
    OPT_PHRASE,
    OPT_JUMBLE,
    OPT_TIME_LIMIT,
    OPT_SORT,
    OPT_LIST,
    OPT_WORDS,
    OPT_MIN_LENGTH,
    OPT_PATTERN,
    OPT_WITH,
    OPT_LIMIT,
};

// Read by getopt_long and by SpelledOut, which both stop at the closing row of zeros. The NULL in
// the third column makes getopt_long return the code in the fourth, so a new option also needs its
// case in ReadOptions.
static const struct option LONG_OPTIONS[] = {
    {"help", no_argument, NULL, OPT_HELP},
    {"version", no_argument, NULL, OPT_VERSION},
    {"dir", required_argument, NULL, OPT_DIR},
    {"practice", no_argument, NULL, OPT_PRACTICE},  // its MIN and MAX are taken by hand
    {"within", required_argument, NULL, OPT_WITHIN},
    {"phrase", required_argument, NULL, OPT_PHRASE},
    {"jumble", no_argument, NULL, OPT_JUMBLE},
    {"time-limit", required_argument, NULL, OPT_TIME_LIMIT},
    {"sort", required_argument, NULL, OPT_SORT},
    {"list", required_argument, NULL, OPT_LIST},
    {"words", required_argument, NULL, OPT_WORDS},
    {"min-length", required_argument, NULL, OPT_MIN_LENGTH},
    {"pattern", required_argument, NULL, OPT_PATTERN},
    {"with", required_argument, NULL, OPT_WITH},
    {"limit", required_argument, NULL, OPT_LIMIT},
    {NULL, 0, NULL, 0},
};

// Whether arg, an option, is spelled out whole: "-h", or "--name" or
// "--name=VALUE" for a name above. getopt_long would take any unique
// abbreviation and "-h" inside a cluster; this tool never has.
static bool SpelledOut(const char *arg)
{
    if (strcmp(arg, "-h") == 0)
        return true;
    if (strncmp(arg, "--", 2) != 0)
        return false;
    // The name runs up to "=", if there is one: "--limit=3" gives n = 5.
    size_t n = strcspn(arg + 2, "=");
    for (const struct option *o = LONG_OPTIONS; o->name != NULL; o++) {
        // The length is compared as well, since "--with" matches the first four letters of
        // "within" and would otherwise count as that option.
        if (strlen(o->name) == n && strncmp(arg + 2, o->name, n) == 0)
            return true;
    }
    return false;
}

// What is said when an option's value is missing.
static int MissingValue(int option, const char *arg)
{
    // arg is the option as typed, which lets --within and --phrase share a line and gives the rest
    // a message without a case of their own.
    switch (option) {
    case OPT_DIR: return UsageError("--dir needs a folder", NULL);
    case OPT_WITHIN:
    case OPT_PHRASE: return UsageError(arg, " needs LETTERS");
    case OPT_TIME_LIMIT: return UsageError("--time-limit needs a number of seconds", NULL);
    case OPT_SORT: return UsageError("--sort needs alpha or rank", NULL);
    case OPT_LIST: return UsageError("--list needs a file", NULL);
    default: return UsageError(arg, " needs a value");
    }
}

// A whole number from lo to hi for a search option.
static int SearchNumber(const char *option, const char *text, long lo, long hi, long *value)
{
    // A number that parses but lies out of range has still been stored in *value, so a caller must
    // stop on 0.
    if (ParseNumber(text, value) && *value >= lo && *value <= hi)
        return 1;
    char message[MESSAGE_SIZE];
    snprintf(message, sizeof message, "%s takes a whole number from %ld to %ld, not ", option, lo,
             hi);
    // Called for its message alone; this function reports failure as 0, and the caller returns 2
    // itself.
    UsageError(message, text);
    return 0;
}

// The command line's options, as given; what they are checked against
// each other for comes after.
struct CommandLine {
    // Kept apart from search.dir because the two commands use it differently: a lookup enters the
    // folder, while a search is handed its name.
    const char *dir = NULL;
    int practice = 0;
    long practiceMin = 0, practiceMax = 0;
    // Filled in steps: argv0 by main, the query, list and sort order while the options are read,
    // and the rest by RunSearchCommand once the combination is known to be allowed.
    SearchRequest search;
    // Kept as typed, with NULL for an option that was not given. That is how an option that does
    // not fit the command is noticed, and why its number is checked only after that.
    const char *words = NULL, *minLength = NULL, *pattern = NULL, *with = NULL, *limit = NULL;
    const char *sort = NULL, *timeLimit = NULL;
    int jumble = 0;
};

// Reads --practice's MIN and MAX, the two words after it, and moves optind
// past them; -1 to go on, else the exit status of a usage error.
static int ReadPractice(int argc, char **argv, CommandLine *c)
{
    if (optind + 2 > argc)
        return UsageError("--practice needs MIN and MAX", NULL);
    for (int k = 0; k < 2; k++) {
        char message[MESSAGE_SIZE];
        snprintf(message, sizeof message,
                 "--practice takes two whole numbers from %ld "
                 "to %ld, each then kept within %d to %d, not ",
                 LONG_MIN, LONG_MAX, PRACTICE_MIN_LENGTH, PRACTICE_MAX_LENGTH);
        if (!ParseNumber(argv[optind + k], k == 0 ? &c->practiceMin : &c->practiceMax))
            return UsageError(message, argv[optind + k]);
    }
    c->practice = 1;
    optind += 2;
    return -1;
}

// Reads the options into *c, leaving optind at the first word; -1 to go
// on, else the exit status (after --help, --version or a usage error).
static int ReadOptions(int argc, char **argv, CommandLine *out)
{
    CommandLine &c = *out;
    int status;
    // "+": the options end at the first word, as "-" or "--" also ends them;
    // ":": a missing value is told apart from an unknown option.
    opterr = 0;
    for (;;) {
        const char *arg = optind < argc ? argv[optind] : "";
        if (arg[0] == '-' && arg[1] != '\0' && strcmp(arg, "--") != 0 && !SpelledOut(arg))
            return UsageError("unknown option ", arg);
        int option = getopt_long(argc, argv, "+:h", LONG_OPTIONS, NULL);
        if (option == -1)
            break;
        switch (option) {
        case OPT_HELP: PrintHelp(); return 0;
        case OPT_VERSION: printf(TOOL " (Un-Muddle) %s\n", UNMUDDLE_VERSION); return 0;
        case OPT_DIR: c.dir = optarg; break;
        case OPT_PRACTICE:
            status = ReadPractice(argc, argv, &c);
            if (status >= 0)
                return status;
            break;
        case OPT_WITHIN:
        case OPT_PHRASE:
            if (c.search.kind != SEARCH_NONE)
                return UsageError("give one search only, --within or --phrase", NULL);
            c.search.kind = option == OPT_WITHIN ? SEARCH_WITHIN : SEARCH_PHRASE;
            c.search.letters = optarg;
            break;
        case OPT_JUMBLE: c.jumble = 1; break;
        case OPT_TIME_LIMIT: c.timeLimit = optarg; break;
        case OPT_SORT:
            c.sort = optarg;
            if (strcmp(c.sort, "alpha") != 0 && strcmp(c.sort, "rank") != 0)
                return UsageError("--sort takes alpha or rank, not ", c.sort);
            c.search.alphabetical = strcmp(c.sort, "alpha") == 0;
            break;
        case OPT_LIST: c.search.list = optarg; break;
        case OPT_WORDS: c.words = optarg; break;
        case OPT_MIN_LENGTH: c.minLength = optarg; break;
        case OPT_PATTERN: c.pattern = optarg; break;
        case OPT_WITH: c.with = optarg; break;
        case OPT_LIMIT: c.limit = optarg; break;
        case ':':
            // Windows' getopt_long also says so of "--help=x".
            if (strchr(arg, '=') == NULL)
                return MissingValue(optopt, arg);
            return UsageError("unknown option ", arg);
        default: return UsageError("unknown option ", arg);  // "--help=x", say
        }
    }
    return -1;
}

// Whether the options given go together in a search or a jumble, with
// wordCount words, args; -1 if so, else the exit status of a usage error.
static int CheckSearchOptions(const CommandLine &c, int wordCount, char **args)
{
    if (c.jumble) {
        if (c.search.kind != SEARCH_NONE || c.practice)
            return UsageError("--jumble goes with no other search and no --practice", NULL);
        if (!c.pattern)
            return UsageError("--jumble needs --pattern, the final answer's blanks", NULL);
        if (c.words || c.with || c.minLength || c.sort)
            return UsageError("--words, --with, --min-length and --sort do not go with --jumble",
                              NULL);
        if (wordCount == 0)
            return UsageError("--jumble needs its words, as WORD:MASK", NULL);
    }
    if (c.practice)
        return UsageError("--practice and a search cannot go together", NULL);
    if (wordCount > 0 && !c.jumble)
        return UsageError("a search takes no words: ", args[0]);
    if (c.search.kind == SEARCH_WITHIN && (c.words || c.pattern || c.with))
        return UsageError("--words, --pattern and --with go with --phrase", NULL);
    return -1;
}

// Reads the search options' values into c.search; -1 to go on, else the
// exit status of a usage error.
static int ReadSearchValues(CommandLine &c)
{
    long number;
    if (c.words) {
        if (!SearchNumber("--words", c.words, 1, SEARCH_MAX_LETTERS, &number))
            return 2;
        c.search.options.maxWords = (int)number;
    }
    if (c.minLength) {
        if (!SearchNumber("--min-length", c.minLength, 1, SEARCH_MAX_LETTERS, &number))
            return 2;
        c.search.options.minLength = (int)number;
    }
    if (c.limit) {
        if (!SearchNumber("--limit", c.limit, 1, LONG_MAX, &number))
            return 2;
        c.search.limit = number;
    }
    if (c.timeLimit) {
        // Seconds, fractions allowed, up to a year.
        char *end;
        errno = 0;
        double seconds = strtod(c.timeLimit, &end);
        if (end == c.timeLimit || *end != '\0' || errno != 0 || !(seconds > 0) ||
            seconds > MOST_SECONDS)
            return UsageError("--time-limit takes a number of seconds above 0 and up to "
                              "31536000, not ",
                              c.timeLimit);
        c.search.timeLimit = seconds;
    }
    std::string error;
    if (c.pattern && !ParsePattern(c.pattern, &c.search.options.pattern, &error))
        return UsageError("--pattern: ", error.c_str());
    if (c.with) {
        c.search.options.with = c.with;
        for (const char *p = c.with; *p; p++) {
            if (((*p | 0x20) < 'a' || (*p | 0x20) > 'z'))
                return UsageError("--with takes a word of letters only, not ", c.with);
        }
        if (*c.with == '\0')
            return UsageError("--with needs a word", NULL);
    }
    return -1;
}

// A search or a jumble: its options checked, then run over args, the
// jumble's words.
static int RunSearchCommand(CommandLine &c, int wordCount, char **args)
{
    int status = CheckSearchOptions(c, wordCount, args);
    if (status < 0)
        status = ReadSearchValues(c);
    if (status >= 0)
        return status;
    if (c.dir) {
        struct stat info;
        errno = 0;
        if (stat(c.dir, &info) != 0 || !S_ISDIR(info.st_mode)) {
            fprintf(stderr, TOOL ": cannot enter %s: %s\n", c.dir,
                    errno != 0 ? strerror(errno) : "not a folder");
            return 1;
        }
    }
    c.search.dir = c.dir;
    if (c.jumble)
        return RunJumble(c.search, wordCount, args);
    return RunSearch(c.search);
}

// Solves each word as the Solve button does, "-" reading them from stdin,
// one a line.
static int SolveWords(SolveRun *run, int wordCount, char **args)
{
    int allFound = 1;
    int number = 1;
    std::unique_ptr<LineReader> input;  // one for every "-"; its buffer stays off the stack
    for (int i = 0; i < wordCount; i++) {
        if (strcmp(args[i], "-") != 0) {
            allFound &= SolveOne(run, args[i], strlen(args[i]), number++);
            continue;
        }
        // Each word's line goes out (SolveOne flushes it) before the next
        // is read, so that a program can wait for it.
        if (!input)
            input.reset(new LineReader(0));
        std::string line;
        for (LineResult got; (got = input->Next(&line)) != LINE_END; number++) {
            if (got == LINE_OK) {
                allFound &= SolveOne(run, line.data(), line.size(), number);
            } else {
                char where[MESSAGE_SIZE];
                snprintf(where, sizeof where, "Word %d: ", number);
                allFound = 0;
                if (got == LINE_TOO_LONG)
                    puts(":");  // its line, to keep the lines in step
                FlushAnswers(run);
                if (ReportLineFault(got, where))
                    break;
            }
        }
    }
    FlushAnswers(run);
    if (run->writeError != 0) {
        fprintf(stderr, TOOL ": cannot write the answers: %s\n", strerror(run->writeError));
        return 1;
    }
    return allFound ? 0 : 1;
}

// The program, once its timings are started.
static int Run(int argc, char **argv, Timings *timings)
{
    DataFolder installed(argv[0]);
    CommandLine c;
    c.search.installed = &installed;
    c.search.timings = timings;
    int status = ReadOptions(argc, argv, &c);
    if (status >= 0)
        return status;
    int wordCount = argc - optind;
    char **args = argv + optind;
    if (c.search.kind != SEARCH_NONE || c.jumble)
        return RunSearchCommand(c, wordCount, args);
    if (c.search.list || c.words || c.minLength || c.pattern || c.with || c.limit || c.sort ||
        c.timeLimit)
        return UsageError("--list, --words, --min-length, --pattern, --with, --limit, --sort "
                          "and --time-limit go with a search (--within, --phrase or --jumble)",
                          NULL);
    if (c.practice && wordCount > 0)
        return UsageError("--practice takes no words", NULL);
    if (!c.practice && wordCount == 0)
        return UsageError("no word given", NULL);

    if (c.dir && chdir(c.dir) != 0) {
        fprintf(stderr, TOOL ": cannot enter %s: %s\n", c.dir, strerror(errno));
        return 1;
    }
    std::unique_ptr<SolveRun> run(new SolveRun);
    ChooseFolder(&run->folder, c.dir, &installed);
    if (c.practice)
        return Practice(&run->folder, c.practiceMin, c.practiceMax);

    return SolveWords(run.get(), wordCount, args);
}

int main(int argc, char **argv)
{
    GuardMappedFiles(TOOL);  // a list cut short under a search ends it with a message
    Timings timings;
    StartTimings(&timings);
    int status;
    try {
        status = Run(argc, argv, &timings);
    } catch (const std::bad_alloc &) {
        // Past what each part says it was doing: never an abort.
        fputs(TOOL ": out of memory\n", stderr);
        return 1;
    }
    PrintTimings(timings);
    return status;
}
