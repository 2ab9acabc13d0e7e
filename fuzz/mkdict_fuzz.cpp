// Fuzzes unmuddle-mkdict over arbitrary word-list bytes: the built tool makes
// the dictionaries, and its --dump must read each one back as exactly the
// words the list holds for that length, by the rules its help states. The
// tool runs as a child process (posix_spawn), so its coverage is not seen.
//
// Input: byte 0 picks the lengths to build (MIN-MAX within 1..8); the rest is
// the word list.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"

#define LONGEST_WORD 8     // the tool's limit: a record keeps a byte for NUL
#define SANITIZER_EXIT 86  // the child's status when a sanitizer fires
#define OUTPUT_FOLDER "out"
#define LIST_FILE "list.txt"
#define STDOUT_FILE "stdout.txt"
#define STDERR_FILE "stderr.txt"

extern char **environ;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    EnterPrivateFolder(argc, argv);
    FUZZ_CHECK(mkdir(OUTPUT_FOLDER, 0755) == 0);
    // For the children only: ours were read at start-up.
    setenv("ASAN_OPTIONS", "exitcode=86:detect_leaks=0:abort_on_error=0", 1);
    setenv("UBSAN_OPTIONS", "exitcode=86:halt_on_error=1:print_stacktrace=1", 1);
    return 0;
}

static std::string ReadAll(const char *name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the tool with stdout and stderr in files; returns its exit status.
static int RunTool(std::vector<std::string> args)
{
    args.insert(args.begin(), MKDICT_PATH);
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, STDOUT_FILE, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, STDERR_FILE, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    int spawned = posix_spawn(&pid, MKDICT_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    FUZZ_CHECK(spawned == 0);
    int status = 0;
    pid_t waited;
    do  // libFuzzer's own timer interrupts the wait now and then
        waited = waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    FUZZ_CHECK(waited == pid);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == SANITIZER_EXIT) {
        fprintf(stderr, "unmuddle-mkdict crashed or a sanitizer fired:\n%s",
                ReadAll(STDERR_FILE).c_str());
        abort();
    }
    return WEXITSTATUS(status);
}

// The words the list holds for each length, by the tool's stated rules: one
// a line, a byte-order mark at the start and a CR before the LF dropped, a
// count after tabs or spaces dropped, lines of over 4096 bytes skipped,
// a-z upper-cased, anything but letters skipped, duplicates dropped, sorted.
static std::vector<std::set<std::string>> KeptWords(const uint8_t *list, size_t size)
{
    std::vector<std::set<std::string>> kept(LONGEST_WORD + 1);
    std::string line;
    size_t start = size >= 3 && memcmp(list, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    for (size_t i = start; i <= size; i++) {
        if (i < size && list[i] != '\n') {
            line.push_back((char)list[i]);
            continue;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 4096)
            line = "#";
        size_t gap = line.find_first_of("\t ");
        size_t digits = gap == std::string::npos ? gap : line.find_first_not_of("\t ", gap);
        if (digits != std::string::npos &&
            line.find_first_not_of("0123456789", digits) == std::string::npos)
            line.resize(gap);
        bool letters = true;
        for (char &c : line) {
            if (c >= 'a' && c <= 'z')
                c = (char)(c - 'a' + 'A');
            letters = letters && c >= 'A' && c <= 'Z';
        }
        if (!line.empty() && letters && line.size() <= LONGEST_WORD)
            kept[line.size()].insert(line);
        line.clear();
    }
    return kept;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    int min = 1 + data[0] % LONGEST_WORD;
    int max = min + (data[0] / LONGEST_WORD) % (LONGEST_WORD - min + 1);
    const uint8_t *list = data + 1;
    size_t listSize = size - 1;
    WriteBytes(LIST_FILE, list, listSize);

    std::vector<std::set<std::string>> kept = KeptWords(list, listSize);
    size_t total = 0;
    for (int length = min; length <= max; length++)
        total += kept[length].size();
    std::vector<std::string> before;
    for (int length = min; length <= max; length++)
        before.push_back(
            ReadAll((std::string(OUTPUT_FOLDER "/") + std::to_string(length) + "dct.idx").c_str()));

    std::string lengths = std::to_string(min) + "-" + std::to_string(max);
    int status = RunTool({"--lengths", lengths, "-o", OUTPUT_FOLDER, LIST_FILE});
    std::string report = ReadAll(STDERR_FILE);
    if (total == 0) {
        // Nothing to write: refused, and the files there are left as they were.
        FUZZ_CHECK(status == 1 && report.find("nothing written") != std::string::npos);
        for (int length = min; length <= max; length++)
            FUZZ_CHECK(ReadAll((std::string(OUTPUT_FOLDER "/") + std::to_string(length) + "dct.idx")
                                   .c_str()) == before[length - min]);
        return 0;
    }
    FUZZ_CHECK(status == 0);
    for (int length = min; length <= max; length++) {
        std::string name = std::to_string(length) + "dct.idx";
        std::string written = "unmuddle-mkdict: " + name + ": " +
                              std::to_string(kept[length].size()) + " words written\n";
        FUZZ_CHECK(report.find(written) != std::string::npos);

        FUZZ_CHECK(RunTool({"--dump", std::string(OUTPUT_FOLDER "/") + name}) == 0);
        std::string expected;
        for (const std::string &word : kept[length])
            expected += word + "\n";
        FUZZ_CHECK(ReadAll(STDOUT_FILE) == expected);
    }
    // Every temporary file was renamed into place: only dictionaries are left.
    DIR *folder = opendir(OUTPUT_FOLDER);
    FUZZ_CHECK(folder != nullptr);
    while (const dirent *entry = readdir(folder)) {
        std::string name = entry->d_name;
        FUZZ_CHECK(name == "." || name == ".." ||
                   (name.size() == 8 && name.compare(1, 7, "dct.idx") == 0));
    }
    closedir(folder);
    return 0;
}
