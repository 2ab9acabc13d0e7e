// In-process benchmarks of the lookup core: SolveWord, a Solve press's batch
// of four words and MakePractice, each beside the read-only floor of the same
// files, on the bundled dictionaries and on a generated million-record file.
#include <benchmark/benchmark.h>

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "lookup/dictionary.h"
#include "lookup/solver.h"
#include "practice/practice.h"
#include "read_floor.h"

#define BIG_RECORDS 1000000     // records in the generated six-letter file
#define BIG_LENGTH 6            // its word length
#define BIG_SEED 20240601u      // the generator's fixed start: same file every run
#define PRACTICE_SECONDS 12345  // the fixed clock MakePractice seeds from

namespace {

// One question per bundled dictionary, each with answers there, so that the
// count rule runs as well as the pre-test.
struct Question {
    int16_t length;
    const char *word;
};
const Question BUNDLED[] = {
    {3, "tea"},
    {4, "pots"},
    {5, "least"},
    {6, "danger"},
};
const char BIG_WORD[] = "danger";

std::string DataDir;  // the bundled dictionaries
std::string BigDir;   // a fresh folder holding the generated 6dct.idx

std::string PathIn(const std::string &dir, int16_t length)
{
    char name[DICT_NAME_SIZE];
    DictionaryFileName(length, name);
    return dir + "/" + name;
}

// SolveWord looks in the current folder, so each benchmark enters its own.
bool Enter(benchmark::State &state, const std::string &dir)
{
    if (chdir(dir.c_str()) == 0)
        return true;
    state.SkipWithError(("cannot enter " + dir).c_str());
    return false;
}

// Letter weights close to English text, so the pre-test meets the mix of
// near misses a real dictionary gives it rather than uniform noise.
const uint32_t LETTER_WEIGHTS[LETTER_COUNT] = {
    82, 15, 28, 43, 127, 22, 20, 61, 70, 2,  8, 40, 24,
    67, 75, 19, 1,  60,  63, 91, 28, 10, 24, 2, 20, 1,
};

uint64_t GeneratorState;

uint32_t NextRandom()
{
    GeneratorState = GeneratorState * 6364136223846793005u + 1442695040888963407u;
    return (uint32_t)(GeneratorState >> 33);
}

char RandomLetter(uint32_t total)
{
    uint32_t pick = NextRandom() % total;
    int letter = 0;
    while (pick >= LETTER_WEIGHTS[letter]) {
        pick -= LETTER_WEIGHTS[letter];
        letter++;
    }
    return (char)('A' + letter);
}

// Writes dir/6dct.idx: the header, the count, then BIG_RECORDS records, the
// same bytes on every run.
bool WriteBigDictionary(const std::string &dir)
{
    std::string path = PathIn(dir, BIG_LENGTH);
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = WriteDictionaryStart(file, BIG_LENGTH, BIG_RECORDS);
    uint32_t total = 0;
    for (uint32_t weight : LETTER_WEIGHTS)
        total += weight;
    GeneratorState = BIG_SEED;
    for (size_t r = 0; r < BIG_RECORDS && written; r++) {
        char word[BIG_LENGTH];
        for (int i = 0; i < BIG_LENGTH; i++)
            word[i] = RandomLetter(total);
        written = WriteDictionaryRecord(file, word, BIG_LENGTH);
    }
    return fclose(file) == 0 && written;
}

void CountBytes(benchmark::State &state, int64_t bytes)
{
    state.SetBytesProcessed((int64_t)state.iterations() * bytes);
    state.counters["file_bytes"] = (double)bytes;
}

// A lookup that finds nothing would measure a shorter path than the real one.
bool HasAnswers(benchmark::State &state, const char *word, int16_t *count)
{
    *count = SolveOnce(word);
    if (*count > 0)
        return true;
    state.SkipWithError((std::string("no answers for ") + word).c_str());
    return false;
}

void BM_SolveWord(benchmark::State &state, std::string dir, int16_t length, const char *word)
{
    int16_t expected;
    if (!Enter(state, dir) || !HasAnswers(state, word, &expected))
        return;
    for (auto _ : state) {
        if (SolveOnce(word) != expected)
            state.SkipWithError("SolveWord answered differently from one call to the next");
    }
    CountBytes(state, FileSize(PathIn(dir, length).c_str()));
}

void BM_ReadFloor(benchmark::State &state, std::vector<std::string> paths)
{
    int64_t bytes = 0;
    for (const std::string &path : paths)
        bytes += FileSize(path.c_str());
    for (auto _ : state) {
        int64_t got = 0;
        for (const std::string &path : paths)
            got += ReadFloor(path.c_str());
        if (got != bytes)
            state.SkipWithError("the floor read another number of bytes than the files hold");
    }
    CountBytes(state, bytes);
}

// The dictionary reader alone, every block handed out and none looked at:
// shows how much of the gap to the floor is the reader rather than the scan.
void BM_DictReader(benchmark::State &state, std::string dir, int16_t length)
{
    if (!Enter(state, dir))
        return;
    for (auto _ : state) {
        DictionaryReader reader;
        if (!OpenDictionary(length, &reader)) {
            state.SkipWithError("no dictionary");
            break;
        }
        const unsigned char *records;
        int32_t held, total = 0;
        while ((held = ReadDictRecords(&reader, &records)) > 0) {
            benchmark::DoNotOptimize(records);
            total += held;
        }
        CloseDictionary(&reader);
        benchmark::DoNotOptimize(total);
    }
    CountBytes(state, FileSize(PathIn(dir, length).c_str()));
}

// The four SolveWord calls of one Solve press with a word of each length.
void BM_SolveFour(benchmark::State &state)
{
    if (!Enter(state, DataDir))
        return;
    int64_t bytes = 0;
    int16_t expected[sizeof BUNDLED / sizeof BUNDLED[0]];
    for (size_t k = 0; k < sizeof BUNDLED / sizeof BUNDLED[0]; k++) {
        bytes += FileSize(PathIn(DataDir, BUNDLED[k].length).c_str());
        if (!HasAnswers(state, BUNDLED[k].word, &expected[k]))
            return;
    }
    for (auto _ : state) {
        for (size_t k = 0; k < sizeof BUNDLED / sizeof BUNDLED[0]; k++) {
            if (SolveOnce(BUNDLED[k].word) != expected[k])
                state.SkipWithError("SolveWord answered differently from one call to the next");
        }
    }
    CountBytes(state, bytes);
}

long FixedClock(void)
{
    return PRACTICE_SECONDS;
}

void BM_MakePractice(benchmark::State &state, int16_t length)
{
    if (!Enter(state, DataDir))
        return;
    SetPracticeClock(FixedClock);
    char puzzle[PUZZLE_SIZE];
    for (auto _ : state) {
        memset(puzzle, 0, sizeof puzzle);
        if (MakePractice(length, length, puzzle) != RESULT_OK) {
            state.SkipWithError("MakePractice failed");
            break;
        }
        benchmark::DoNotOptimize(puzzle);
    }
    SetPracticeClock(nullptr);
    CountBytes(state, FileSize(PathIn(DataDir, length).c_str()));
}

void RegisterAll()
{
    std::string big = PathIn(BigDir, BIG_LENGTH);
    benchmark::RegisterBenchmark("SolveWord/1M", BM_SolveWord, BigDir, (int16_t)BIG_LENGTH,
                                 BIG_WORD);
    benchmark::RegisterBenchmark("ReadFloor/1M", BM_ReadFloor, std::vector<std::string>{big});
    benchmark::RegisterBenchmark("DictReader/1M", BM_DictReader, BigDir, (int16_t)BIG_LENGTH);

    std::vector<std::string> four;
    for (const Question &q : BUNDLED) {
        std::string suffix = std::to_string(q.length) + "dct";
        std::string path = PathIn(DataDir, q.length);
        four.push_back(path);
        benchmark::RegisterBenchmark(("SolveWord/" + suffix).c_str(), BM_SolveWord, DataDir,
                                     q.length, q.word);
        benchmark::RegisterBenchmark(("ReadFloor/" + suffix).c_str(), BM_ReadFloor,
                                     std::vector<std::string>{path});
        benchmark::RegisterBenchmark(("DictReader/" + suffix).c_str(), BM_DictReader, DataDir,
                                     q.length);
        benchmark::RegisterBenchmark(("MakePractice/" + suffix).c_str(), BM_MakePractice, q.length);
    }
    benchmark::RegisterBenchmark("SolveFour/bundled", BM_SolveFour);
    benchmark::RegisterBenchmark("ReadFloor/four", BM_ReadFloor, four);
}

void RemoveBigDir()
{
    if (BigDir.empty())
        return;
    unlink(PathIn(BigDir, BIG_LENGTH).c_str());
    rmdir(BigDir.c_str());
}

}  // namespace

int main(int argc, char **argv)
{
    // Google Benchmark takes its own options (and --help) out of argv first.
    benchmark::Initialize(&argc, argv);
    DataDir = UNMUDDLE_DATA_DIR;
    if (!TakeDataDirOption(argc, argv, "bench_solver", &DataDir))
        return 2;
    for (const Question &q : BUNDLED) {
        if (FileSize(PathIn(DataDir, q.length).c_str()) < 0) {
            fprintf(stderr, "bench_solver: no %s (build the dictionaries first)\n",
                    PathIn(DataDir, q.length).c_str());
            return 1;
        }
    }

    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/unmuddle-bench.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        fprintf(stderr, "bench_solver: cannot make a folder for the generated file: %s\n",
                strerror(errno));
        return 1;
    }
    BigDir = name.data();
    if (!WriteBigDictionary(BigDir)) {
        fprintf(stderr, "bench_solver: cannot write %s\n", PathIn(BigDir, BIG_LENGTH).c_str());
        RemoveBigDir();
        return 1;
    }

    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveBigDir();
    return 0;
}
