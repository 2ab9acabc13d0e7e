// Helpers for the fuzz targets; see fuzz_support.h.
#include "fuzz_support.h"

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "lookup/dictionary.h"

// Moves a fuzz run into a temporary folder and gives the targets checked file writing and a simple
// model of a dictionary file to compare with. EnterPrivateFolder has to come first: it notes the
// starting folder, rewrites the arguments against it and only then changes folder, so relative
// names given to WriteBytes and RemoveFile land in the private one.
static std::string PrivateFolder;  // removed at exit

static void RemovePrivateFolder()
{
    // The error_code form reports failure without throwing a filesystem error, which would end the
    // program from inside an exit handler.
    std::error_code ignored;
    std::filesystem::remove_all(PrivateFolder, ignored);
}

static std::string Absolute(const std::string &start, const std::string &path)
{
    return path.empty() || path[0] == '/' ? path : start + "/" + path;
}

// libFuzzer reads its flags after LLVMFuzzerInitialize, so they can still be
// rewritten here.
static void AnchorArguments(const std::string &start, int *argc, char ***argv)
{
    // Static because argv is left pointing into these strings after the function returns.
    static std::vector<std::string> args;
    static std::vector<char *> pointers;
    static const char *const PATH_FLAGS[] = {
        "-artifact_prefix=", "-exact_artifact_path=", "-dict="};
    bool hasPrefix = false;
    for (int i = 0; i < *argc; i++) {
        std::string arg = (*argv)[i];
        if (i > 0 && arg[0] != '-') {
            arg = Absolute(start, arg);
        } else {
            for (const char *flag : PATH_FLAGS) {
                // Started in /work, "-dict=w.txt" becomes "-dict=/work/w.txt"; an empty value
                // stays empty.
                size_t n = strlen(flag);
                if (arg.compare(0, n, flag) == 0)
                    arg = flag + Absolute(start, arg.substr(n));
            }
            hasPrefix = hasPrefix || arg.compare(0, 17, "-artifact_prefix=") == 0;
        }
        args.push_back(arg);
    }
    if (!hasPrefix)
        args.insert(args.begin() + 1, "-artifact_prefix=" + start + "/");
    // Pointers are taken only once the list is complete, since adding an argument can move the
    // strings.
    for (std::string &arg : args)
        pointers.push_back(&arg[0]);
    pointers.push_back(nullptr);
    *argc = (int)args.size();
    *argv = pointers.data();
}

void EnterPrivateFolder(int *argc, char ***argv)
{
    if (!PrivateFolder.empty())
        return;
    char start[4096];
    if (getcwd(start, sizeof start) == nullptr) {
        perror("unmuddle fuzz: current folder");
        abort();
    }
    AnchorArguments(start, argc, argv);

    const char *tmp = getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/unmuddle-fuzz-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr || chdir(name.data()) != 0) {
        perror("unmuddle fuzz: private folder");
        abort();
    }
    PrivateFolder = name.data();
    atexit(RemovePrivateFolder);
}

void WriteBytes(const char *name, const void *data, size_t size)
{
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    FUZZ_CHECK(fd >= 0);
    const char *bytes = (const char *)data;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (size > 0) {
        ssize_t written = write(fd, bytes, size);
        FUZZ_CHECK(written > 0);
        bytes += written;
        size -= (size_t)written;
    }
    FUZZ_CHECK(close(fd) == 0);
}

void RemoveFile(const char *name)
{
    unlink(name);
}

std::vector<std::string> ExpectedRecords(const uint8_t *data, size_t size, bool sixLetterFile)
{
    std::vector<std::string> records;
    size_t start = sixLetterFile ? DICT_HEADER_SIZE : 0;
    // This check also keeps the unsigned subtraction below from wrapping round.
    if (size < start + DICT_COUNT_SIZE)
        return records;
    const uint8_t *c = data + start;
    int32_t count = (int32_t)((uint32_t)c[0] | ((uint32_t)c[1] << 8) | ((uint32_t)c[2] << 16) |
                              ((uint32_t)c[3] << 24));
    size_t whole = (size - start - DICT_COUNT_SIZE) / DICT_RECORD_SIZE;
    // The signed 64-bit comparison makes a negative count give no records, where an unsigned one
    // would read it as huge.
    for (size_t i = 0; (int64_t)i < (int64_t)count && i < whole; i++)
        records.emplace_back((const char *)data + start + DICT_COUNT_SIZE + i * DICT_RECORD_SIZE,
                             DICT_RECORD_SIZE);
    return records;
}

std::string SortedLetters(const char *text, size_t n)
{
    std::string letters(text, n);
    std::sort(letters.begin(), letters.end());
    return letters;
}
