// Fuzzes the dictionary reader and SolveWord together: an arbitrary word
// against an arbitrary dictionary file, checked against an independent
// reading of the same bytes.
//
// Input: byte 0 picks the word's size (low nibble, at most 8) and whether the
// dictionary for its length is there (bit 4 clear) or only one for the next
// length (bit 4 set), and bits 5..7 how the reader's two calls are mixed when
// the file is read on its own; then the word's bytes; the rest is the file.
#include <string.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "lookup/dictionary.h"
#include "lookup/solver.h"

#define ANSWER_LIST_SIZE (MAX_ANSWERS * ANSWER_SLOT_SIZE)  // the caller's AnswerList
#define UNTOUCHED 0xA5                                     // fill that must survive

static char LastFile[DICT_NAME_SIZE];  // the dictionary the previous input wrote

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    EnterPrivateFolder(argc, argv);
    return 0;
}

static bool IsLetter(unsigned char c)
{
    return c >= 'A' && c <= 'Z';
}

// Reads the file back record by record, mixing ReadDictRecord with
// ReadDictRecords by the bits of `mix`, and checks it against the bytes.
static void CheckReader(int16_t length, const uint8_t *file, size_t fileSize, unsigned mix)
{
    static DictionaryReader reader;  // holds a 64 KiB block
    FUZZ_CHECK(OpenDictionary(length, &reader) == 1);
    std::vector<std::string> expected = ExpectedRecords(file, fileSize, length == 6);
    std::vector<std::string> got;
    for (unsigned step = 0;; step++) {
        if (mix & (1u << (step % 3))) {
            char record[DICT_RECORD_SIZE];
            if (!ReadDictRecord(&reader, record))
                break;
            got.emplace_back(record, DICT_RECORD_SIZE);
        } else {
            const unsigned char *records;
            int32_t held = ReadDictRecords(&reader, &records);
            if (held == 0)
                break;
            FUZZ_CHECK(held > 0);
            for (int32_t r = 0; r < held; r++)
                got.emplace_back((const char *)records + (size_t)r * DICT_RECORD_SIZE,
                                 DICT_RECORD_SIZE);
        }
        FUZZ_CHECK(got.size() <= expected.size());
    }
    CloseDictionary(&reader);
    FUZZ_CHECK(got == expected);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    size_t wordSize = data[0] & 0x0F;
    if (wordSize > WORD_SLOT_SIZE - 1)
        wordSize = WORD_SLOT_SIZE - 1;
    bool otherLengthOnly = (data[0] & 0x10) != 0;
    if (size < 1 + wordSize)
        return 0;

    char word[WORD_SLOT_SIZE];
    memset(word, 0, sizeof word);
    memcpy(word, data + 1, wordSize);
    char typed[WORD_SLOT_SIZE];
    memcpy(typed, word, sizeof typed);
    size_t n = strlen(word);
    const uint8_t *file = data + 1 + wordSize;
    size_t fileSize = size - 1 - wordSize;

    int16_t fileLength = (int16_t)(otherLengthOnly ? n + 1 : n);
    RemoveFile(LastFile);
    DictionaryFileName(fileLength, LastFile);
    WriteBytes(LastFile, file, fileSize);

    char answers[ANSWER_LIST_SIZE];
    memset(answers, UNTOUCHED, sizeof answers);
    int16_t count = -1;
    int32_t result = SolveWord(word, answers, &count);

    // The word as the solver must leave it, and the result that implies.
    char expectedWord[WORD_SLOT_SIZE];
    memcpy(expectedWord, typed, sizeof expectedWord);
    int32_t expected = RESULT_OK;
    for (size_t i = 0; i < n; i++) {
        if ((signed char)expectedWord[i] > 0x60)
            expectedWord[i] = (char)(expectedWord[i] - 0x20);
        if (!IsLetter((unsigned char)expectedWord[i])) {
            expected = RESULT_NON_ALPHABETIC;
            break;
        }
    }
    if (expected == RESULT_OK && n > 0 && otherLengthOnly)
        expected = RESULT_NO_DICTIONARY;

    FUZZ_CHECK(memcmp(word, expectedWord, sizeof word) == 0);
    FUZZ_CHECK(result == expected);
    FUZZ_CHECK(count >= 0 && count <= MAX_ANSWERS);
    if (result != RESULT_OK || n == 0)
        FUZZ_CHECK(count == 0);

    std::vector<std::string> wanted;
    if (result == RESULT_OK && n > 0) {
        std::string letters = SortedLetters(word, n);
        for (const std::string &record : ExpectedRecords(file, fileSize, n == 6)) {
            if (SortedLetters(record.data(), n) != letters)
                continue;
            if (wanted.size() < MAX_ANSWERS)
                wanted.push_back(record.substr(0, strnlen(record.data(), record.size())));
        }
    }
    FUZZ_CHECK((size_t)count == wanted.size());
    for (int16_t k = 0; k < count; k++) {
        const char *answer = answers + k * ANSWER_SLOT_SIZE;
        size_t length = strnlen(answer, ANSWER_SLOT_SIZE);
        FUZZ_CHECK(length < ANSWER_SLOT_SIZE);
        FUZZ_CHECK(answer == wanted[(size_t)k]);
        // A true anagram of the word, whatever filler a damaged record had after it.
        FUZZ_CHECK(length >= n && SortedLetters(answer, n) == SortedLetters(word, n));
    }
    for (size_t i = (size_t)count * ANSWER_SLOT_SIZE; i < sizeof answers; i++)
        FUZZ_CHECK((unsigned char)answers[i] == UNTOUCHED);

    CheckReader(fileLength, file, fileSize, data[0] >> 5);
    return 0;
}
