// The read-only floor: plain open/read/close, so nothing but the system's own
// cost of handing over the bytes is measured. Then what the benchmark
// programs share.
#include "read_floor.h"

#include <assert.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "lookup/solver.h"

static unsigned char FloorBlock[FLOOR_BLOCK_SIZE];  // the bytes land here and stay unread

int64_t ReadFloor(const char *path)
{
    assert(path != nullptr);
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return -1;
    int64_t total = 0;
    for (;;) {
        ssize_t got = read(fd, FloorBlock, sizeof FloorBlock);
        if (got < 0) {
            close(fd);
            return -1;
        }
        total += got;
        // A regular file gives whole blocks until its end, so a short one is the last.
        if ((size_t)got < sizeof FloorBlock)
            break;
    }
    close(fd);
    return total;
}

int64_t FileSize(const char *path)
{
    struct stat status;
    if (stat(path, &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    return (int64_t)status.st_size;
}

bool TakeDataDirOption(int argc, char **argv, const char *program, std::string *dataDir)
{
    static const char OPTION[] = "--data-dir=";
    for (int i = 1; i < argc; i++) {
        if (strncmp(argv[i], OPTION, sizeof OPTION - 1) == 0) {
            *dataDir = argv[i] + sizeof OPTION - 1;
        } else {
            fprintf(stderr, "%s: unknown option %s\n", program, argv[i]);
            return false;
        }
    }
    return true;
}

int SolveOnce(const char *word)
{
    char slot[WORD_SLOT_SIZE];
    char answers[MAX_ANSWERS * ANSWER_SLOT_SIZE];
    int16_t count = 0;
    snprintf(slot, sizeof slot, "%s", word);
    int32_t result = SolveWord(slot, answers, &count);
    benchmark::DoNotOptimize(answers);
    return result == RESULT_OK ? count : -1;
}
