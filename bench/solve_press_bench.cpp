// In-process benchmark of a Solve press: the main window's WM_COMMAND for the
// Solve button with four words, until the four answer lists are filled, beside
// the four SolveWord calls alone and the read-only floor of the four files.
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "globals.h"
#include "lookup/solver.h"
#include "read_floor.h"
#include "unmuddle.h"

namespace {

// A word of each bundled length, each with answers there.
struct Question {
    int16_t length;
    const char *word;
};
const Question WORDS[WORD_FIELDS] = {
    {3, "tea"},
    {4, "pots"},
    {5, "least"},
    {6, "danger"},
};

std::string DataDir;  // the bundled dictionaries, also the current folder
HWND MainWindow;      // made once, as WinMain makes it

std::vector<std::string> FourPaths()
{
    std::vector<std::string> paths;
    for (const Question &q : WORDS) {
        char name[DICT_NAME_SIZE];
        DictionaryFileName(q.length, name);
        paths.push_back(DataDir + "/" + name);
    }
    return paths;
}

int64_t FourBytes()
{
    int64_t bytes = 0;
    for (const std::string &path : FourPaths())
        bytes += FileSize(path.c_str());
    return bytes;
}

void BM_SolvePress(benchmark::State &state)
{
    for (int k = 0; k < WORD_FIELDS; k++)
        SetDlgItemText(MainWindow, IDC_WORD1 + k, WORDS[k].word);
    HWND solve = GetDlgItem(MainWindow, IDC_SOLVE);
    HWND lists[WORD_FIELDS];
    for (int k = 0; k < WORD_FIELDS; k++)
        lists[k] = GetDlgItem(MainWindow, IDC_ANSWERS1 + k);
    int expected[WORD_FIELDS], filled[WORD_FIELDS] = {};
    for (int k = 0; k < WORD_FIELDS; k++) {
        expected[k] = SolveOnce(WORDS[k].word);
        if (expected[k] <= 0) {
            state.SkipWithError((std::string("no answers for ") + WORDS[k].word).c_str());
            return;
        }
    }
    for (auto _ : state) {
        SendMessage(MainWindow, WM_COMMAND, IDC_SOLVE, (LPARAM)solve);
        // The press is over once every list holds its answers.
        for (int k = 0; k < WORD_FIELDS; k++)
            filled[k] = (int)SendMessage(lists[k], LB_GETCOUNT, 0, 0);
    }
    for (int k = 0; k < WORD_FIELDS; k++) {
        if (filled[k] != expected[k]) {
            state.SkipWithError("an answer list was not filled with the word's answers");
            break;
        }
    }
    // Let the layer catch up on the repaints the presses asked for.
    MSG msg;
    while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    state.SetBytesProcessed((int64_t)state.iterations() * FourBytes());
}

void BM_SolveFour(benchmark::State &state)
{
    int expected[WORD_FIELDS];
    for (int k = 0; k < WORD_FIELDS; k++)
        expected[k] = SolveOnce(WORDS[k].word);
    for (auto _ : state) {
        for (int k = 0; k < WORD_FIELDS; k++) {
            if (SolveOnce(WORDS[k].word) != expected[k])
                state.SkipWithError("SolveWord answered differently from one call to the next");
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * FourBytes());
}

void BM_ReadFloorFour(benchmark::State &state)
{
    std::vector<std::string> paths = FourPaths();
    int64_t bytes = FourBytes();
    for (auto _ : state) {
        int64_t got = 0;
        for (const std::string &path : paths)
            got += ReadFloor(path.c_str());
        if (got != bytes)
            state.SkipWithError("the floor read another number of bytes than the files hold");
    }
    state.SetBytesProcessed((int64_t)state.iterations() * bytes);
}

}  // namespace

int main(int argc, char **argv)
{
    // Google Benchmark takes its own options (and --help) out of argv first.
    benchmark::Initialize(&argc, argv);
    DataDir = UNMUDDLE_DATA_DIR;
    if (!TakeDataDirOption(argc, argv, "bench_solve_press", &DataDir))
        return 2;
    if (chdir(DataDir.c_str()) != 0) {
        fprintf(stderr, "bench_solve_press: cannot enter %s\n", DataDir.c_str());
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    MainWindow = StartMainWindow(GetModuleHandle(NULL), NULL, SW_SHOWNORMAL);
    if (!MainWindow) {
        fprintf(stderr, "bench_solve_press: the main window could not be created\n");
        return 1;
    }
    // WinMain's own start-up of the clock state.
    PracticeRunning = 0;
    ElapsedHours = ElapsedMinutes = ElapsedSeconds = 0;

    benchmark::RegisterBenchmark("SolvePress/four", BM_SolvePress);
    benchmark::RegisterBenchmark("SolveFour/press", BM_SolveFour);
    benchmark::RegisterBenchmark("ReadFloor/press", BM_ReadFloorFour);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    DestroyWindow(MainWindow);
    MSG msg;
    while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
    }
    return 0;
}
