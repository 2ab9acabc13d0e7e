// The core allocates nothing: malloc, its relatives and operator new are
// replaced in this binary and counted across SolveWord and MakePractice calls
// on the bundled dictionaries. The one heap block the C library's fopen makes
// for its FILE is told apart by wrapping fopen and fclose at link time.
#include <gtest/gtest.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <new>
#include <string>

#include "lookup/solver.h"
#include "test_dictionary.h"
#include "practice/practice.h"

extern "C" {
// glibc's allocator under its internal names. The replacements below pass each request on through
// these; calling malloc or free there would call themselves without end.
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void *__libc_valloc(size_t size);
void *__libc_pvalloc(size_t size);
void __libc_free(void *block);
// The linker's wrap option sends calls of fopen and fclose to the __wrap_ functions and ties the
// __real_ names to the library's own.
FILE *__real_fopen(const char *path, const char *mode);
int __real_fclose(FILE *file);
}

struct HeapCounts {
    long allocations;  // malloc and its relatives, outside fopen/fclose
    long frees;
    long news;  // operator new and new[]
    long deletes;
    long fileAllocations;  // made by the C library inside fopen
    long fileFrees;        // ...and given back inside fclose
    long fileOpens;
};

// Off outside Count, so what the test framework and the fixtures allocate stays out of the
// figures.
static bool Counting;       // true across the calls under test
static int InsideFileCall;  // nesting of fopen/fclose
static HeapCounts Counts;

// Runs before the request is passed on, so a request that fails is counted too. It must not
// allocate, as that would lead straight back here.
static void NoteAllocation()
{
    if (!Counting)
        return;
    if (InsideFileCall > 0)
        Counts.fileAllocations++;
    else
        Counts.allocations++;
}

// Freeing null gives nothing back, so it is left out; otherwise frees could exceed allocations in
// correct code.
static void NoteFree(void *block)
{
    if (!Counting || block == nullptr)
        return;
    if (InsideFileCall > 0)
        Counts.fileFrees++;
    else
        Counts.frees++;
}

extern "C" {
void *malloc(size_t size)
{
    NoteAllocation();
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    NoteAllocation();
    return __libc_calloc(count, size);
}

// Counts as one allocation and no free, even when the block moves, so allocations and frees need
// not match in code that uses realloc.
void *realloc(void *block, size_t size)
{
    NoteAllocation();
    return __libc_realloc(block, size);
}

void *memalign(size_t alignment, size_t size)
{
    NoteAllocation();
    return __libc_memalign(alignment, size);
}

void *aligned_alloc(size_t alignment, size_t size)
{
    NoteAllocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **block, size_t alignment, size_t size)
{
    NoteAllocation();
    *block = __libc_memalign(alignment, size);
    // Groups as (got a block, or asked for none) ? 0 : ENOMEM, because posix_memalign reports
    // failure through its result.
    return *block != nullptr || size == 0 ? 0 : ENOMEM;
}

void *valloc(size_t size)
{
    NoteAllocation();
    return __libc_valloc(size);
}

void *pvalloc(size_t size)
{
    NoteAllocation();
    return __libc_pvalloc(size);
}

void free(void *block)
{
    NoteFree(block);
    __libc_free(block);
}

FILE *__wrap_fopen(const char *path, const char *mode)
{
    // Raised before the real call, so that blocks the library takes or frees meanwhile go to the
    // file counts and not to ours.
    InsideFileCall++;
    FILE *file = __real_fopen(path, mode);
    InsideFileCall--;
    // Counts attempts: an open that returns null adds one as well.
    if (Counting)
        Counts.fileOpens++;
    return file;
}

int __wrap_fclose(FILE *file)
{
    InsideFileCall++;
    int result = __real_fclose(file);
    InsideFileCall--;
    return result;
}
}

// Goes to __libc_malloc and not malloc, so one new adds 1 to news and nothing to allocations. A
// size of 0 becomes 1, because new must return a non-null pointer even then.
static void *CountedNew(size_t size)
{
    if (Counting)
        Counts.news++;
    void *block = __libc_malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

static void CountedDelete(void *block)
{
    if (Counting && block != nullptr)
        Counts.deletes++;
    __libc_free(block);
}

void *operator new(size_t size)
{
    return CountedNew(size);
}
void *operator new[](size_t size)
{
    return CountedNew(size);
}
// The nothrow forms may not throw, so the bad_alloc from CountedNew becomes a null result.
void *operator new(size_t size, const std::nothrow_t &) noexcept
{
    try {
        return CountedNew(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](size_t size, const std::nothrow_t &tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void *block) noexcept
{
    CountedDelete(block);
}
void operator delete[](void *block) noexcept
{
    CountedDelete(block);
}
// The compiler may choose the sized forms; the size is dropped because the allocator finds it from
// the block.
void operator delete(void *block, size_t) noexcept
{
    CountedDelete(block);
}
void operator delete[](void *block, size_t) noexcept
{
    CountedDelete(block);
}

// Clears the counts first, so each use starts from zero, and returns a copy that later calls
// cannot change. Whatever call does is counted, so the code under test should be all that could
// allocate in it.
template <class Call> static HeapCounts Count(Call call)
{
    Counts = HeapCounts();
    Counting = true;
    call();
    Counting = false;
    return Counts;
}

// Moves only when a test sets it, which makes the run repeatable.
static long Second;  // the generator's clock for these calls

static long FixedClock(void)
{
    return Second;
}

class NoHeap : public InTempDirectory {
protected:
    // The base class goes first: it makes the temporary folder current, and the copies use bare
    // file names as their targets.
    void SetUp() override
    {
        InTempDirectory::SetUp();
        for (int length = 3; length <= 6; length++) {
            std::string name = FileNameFor((int16_t)length);
            std::filesystem::copy_file(std::string(UNMUDDLE_DATA_DIR) + "/" + name, name);
        }
        SetPracticeClock(FixedClock);
    }

    void TearDown() override
    {
        SetPracticeClock(nullptr);
        InTempDirectory::TearDown();
    }
};

// Shows that the replacements are really linked in; without them the zeros expected in the next
// test would prove nothing.
TEST_F(NoHeap, CounterSeesAnAllocation)
{
    HeapCounts counts = Count([] {
        // volatile keeps the compiler from dropping an unused malloc and free pair.
        void *volatile block = malloc(16);
        free(block);
        delete new int(1);
    });
    EXPECT_EQ(counts.allocations, 1);
    EXPECT_EQ(counts.frees, 1);
    EXPECT_EQ(counts.news, 1);
    EXPECT_EQ(counts.deletes, 1);
}

TEST_F(NoHeap, SolveWordAndMakePracticeAllocateNothing)
{
    // Mixes words of three to six letters with an empty one, ones of two and seven letters, and
    // ones holding characters that are not letters.
    static const char *const WORDS[] = {"listen", "STOP", "tac", "anger", "xyz",    "zzzzzz",
                                        "a1c",    "ab{d", "",    "ab",    "abcdefg"};
    long lookups = 0;
    HeapCounts counts = Count([&] {
        for (const char *typed : WORDS) {
            char word[WORD_SLOT_SIZE] = {};
            // Copies at most one byte less than the slot, so the zeroed last byte still ends the
            // word.
            strncpy(word, typed, WORD_SLOT_SIZE - 1);
            char answers[MAX_ANSWERS * ANSWER_SLOT_SIZE];
            int16_t count;
            SolveWord(word, answers, &count);
            lookups++;
        }
        // Ten pairs with min <= max, over 50 seconds, make 500 MakePractice calls.
        for (Second = 0; Second < 50; Second++) {
            for (int16_t min = 3; min <= 6; min++) {
                for (int16_t max = min; max <= 6; max++) {
                    char puzzle[PUZZLE_SIZE] = {};
                    if (MakePractice(min, max, puzzle) != RESULT_OK)
                        continue;
                    for (int k = 0; k < PUZZLE_WORDS; k++) {
                        char answers[MAX_ANSWERS * ANSWER_SLOT_SIZE];
                        int16_t count;
                        SolveWord(puzzle + k * WORD_SLOT_SIZE, answers, &count);
                        lookups++;
                    }
                }
            }
        }
    });
    // Checked after Count returns, since a failing check may allocate. The fixed words give only
    // 11 lookups, so at least 1990 must come from puzzles; this fails if too many calls were
    // skipped above.
    EXPECT_GT(lookups, 2000);
    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.frees, 0);
    EXPECT_EQ(counts.news, 0);
    EXPECT_EQ(counts.deletes, 0);
    // What the C library does for us: at most its FILE per open, all given back.
    EXPECT_GT(counts.fileOpens, 0);
    EXPECT_LE(counts.fileAllocations, counts.fileOpens);
    // A FILE left open would keep its block and leave the frees short.
    EXPECT_EQ(counts.fileFrees, counts.fileAllocations);
    printf("no heap: %ld lookups and %ld file opens; %ld allocations of ours, %ld by fopen\n",
           lookups, counts.fileOpens, counts.allocations + counts.news, counts.fileAllocations);
}
